// The lister's search for its hand-off file and the reading of its items.
#include "faces/lister/handoff_search.h"

#include <gtest/gtest.h>

#include "testing/failing_disk.h"
#include "faces/lister/lister_test_support.h"

namespace korva {
namespace {

using test::ListerHarness;

// A complete hand-off file: the magic text, two rows of numbers, four texts and the 1A byte that
// ends a DOS text file. Among the numbers 2, 3 and 5 occur once each, so a setting read from the
// wrong place shows up in the tests.
const std::string kHandOff =
    "\"Quillmark Systems VKT TEMPFILE\"\r\n0,1,0,1,0,0,0,0,0,1\r\n1,2,0,0,3,0,5,0\r\n"
    "\"B:PROG.BAS\",\"B:PROG.REF\",\"10:11:12\",\"03-07-1986\"\r\n\x1a";

// File 101 is passed over because its first item is not the magic, 102 because it has no first
// item. Neither may be deleted, and no beep may sound, since passing over a file asks the user
// nothing.
TEST(HandOffSearch, PassesOverOtherAndEmptyFilesAndDeletesItsOwn) {
  ListerHarness h("");
  h.disk.setFile("KO$VATEX.101", "somebody else's\r\n");
  h.disk.setFile("KO$VATEX.102", "");
  h.disk.setFile("KO$VATEX.103", kHandOff);
  findHandOff(h.run);
  EXPECT_EQ(h.run.handOffNumber, 103);
  EXPECT_EQ(h.run.handOffName, "KO$VATEX.103");
  EXPECT_FALSE(h.disk.hasFile("KO$VATEX.103"));
  EXPECT_TRUE(h.disk.hasFile("KO$VATEX.101"));
  EXPECT_TRUE(h.disk.hasFile("KO$VATEX.102"));
  const ListerSettings& s = h.run.settings;
  EXPECT_EQ(s.listing, 1);
  EXPECT_EQ(s.screenReport, 0);
  EXPECT_EQ(s.printerReport, 1);
  EXPECT_EQ(s.runningNumbers, 2);
  EXPECT_EQ(s.asStored, 0);
  EXPECT_EQ(s.omitStatements, 3);
  EXPECT_EQ(s.omitVariables, 5);
  EXPECT_EQ(s.sourceName, "B:PROG.BAS");
  EXPECT_EQ(s.xrefName, "B:PROG.REF");
  EXPECT_TRUE(h.run.settingsRead);
  EXPECT_EQ(h.terminal.beeps(), 0);
}

TEST(HandOffSearch, MissingFileAsksForTheDiskAndTriesTheSameNumber) {
  // The first open of 102 finds nothing; the file is there for the
  // second, after the space bar (other keys are ignored).
  ListerHarness h("x<SPACE>");
  // Wraps the harness's disk, so files set there are seen through it. The harness's own run does
  // not use the wrapper, hence the separate ListerRun below.
  FailingDisk disk(h.disk);
  h.disk.setFile("KO$VATEX.101", "other\r\n");
  disk.addRule(
      {.operation = DiskOperation::OpenText, .name = "KO$VATEX.102", .error = err::kFileNotFound});
  h.disk.setFile("KO$VATEX.102", kHandOff);
  ListerRun run(h.console, disk, h.printer, h.errors);
  findHandOff(run);
  // Still 102, as the open is repeated inside the guarded call and the search does not count on.
  // One beep shows that the ignored x did not ask again.
  EXPECT_EQ(run.handOffNumber, 102);
  EXPECT_EQ(h.terminal.beeps(), 1);
  EXPECT_EQ(h.row(1), std::string(80, ' '));
  EXPECT_EQ(h.row(2).substr(0, 69),
            "Ready cross reference program disk, then press space bar to continue.");
  EXPECT_FALSE(h.disk.hasFile("KO$VATEX.102"));
}

// The file passes as a hand-off file by its magic, but its numbers end after five. F10 at the
// error message leaves by exception, so settingsRead, set only after the whole body is read, stays
// false.
TEST(HandOffSearch, TooFewItemsIsNumberedError62) {
  ListerHarness h("<F10>");
  h.disk.setFile("KO$VATEX.101", "\"Quillmark Systems VKT TEMPFILE\"\r\n0,0,1,0,0\r\n\x1a");
  EXPECT_THROW(findHandOff(h.run), ReturnToAnalyser);
  EXPECT_EQ(h.row(3).substr(0, 14), "Error  62  has");
  EXPECT_EQ(h.run.handOffName, "KO$VATEX.101");
  EXPECT_FALSE(h.run.settingsRead);
}

TEST(HandOffSearch, DiskNotReadyWhileReadingRepeatsTheRead) {
  ListerHarness h("<SPACE>");
  FailingDisk disk(h.disk);
  h.disk.setFile("KO$VATEX.101", kHandOff);
  // Lets two line reads through and fails the third, after the magic has been accepted. The
  // settings checked below show that the repeated read neither loses nor doubles an item.
  disk.addRule({.operation = DiskOperation::ReadLine, .error = err::kDiskNotReady, .skip = 2});
  ListerRun run(h.console, disk, h.printer, h.errors);
  findHandOff(run);
  EXPECT_EQ(run.settings.xrefName, "B:PROG.REF");
  EXPECT_EQ(run.settings.runningNumbers, 2);
  EXPECT_EQ(h.terminal.beeps(), 1);
}

// Every name of the pattern taken by other files: the search goes round
// without a wait, so each file tried is a boundary where F10 is acted on.
TEST(HandOffSearch, F10LeavesASearchThatFindsNoHandOffFile) {
  ListerHarness h("<WORK 1500><F10>");
  // Numbers 0 to 999 cover every three-digit ending, so counting on past 999 only meets the same
  // files again.
  for (int n = 0; n < 1000; ++n) h.disk.setFile(handOffFileName(n), "other\r\n");
  EXPECT_THROW(findHandOff(h.run), ReturnToAnalyser);
  EXPECT_FALSE(h.run.handOffFound);
}

// The count goes on to 1000, and the name made from it ends in 000.
TEST(HandOffSearch, NumberPast999TakesTheLastThreeDigits) {
  ListerHarness h("");
  h.run.handOffNumber = 999;
  h.disk.setFile("KO$VATEX.999", "other\r\n");
  h.disk.setFile("KO$VATEX.000", kHandOff);
  findHandOff(h.run);
  EXPECT_EQ(h.run.handOffName, "KO$VATEX.000");
}

}  // namespace
}  // namespace korva
