/*
 * Drives handOff() against an in-memory disk and a starter that stands in for the real program
 * start. The cases follow the hand-off's order: build the record, write the file, close
 * everything, start the lister. Failures are injected by disk rules or by the starter, and
 * scripted keys answer the waits of the error handler.
 */
#include "faces/menu/handoff.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "faces/menu/dialogue_test_fixture.h"

namespace korva {
namespace {

using test::DialogueFixture;

// Thrown, not returned, by the test starter: handOff() treats a starter that comes back as a
// failed start. Since it is no BasicError, it passes the error handling and reaches run().
struct Started {
  std::string program;
  std::vector<std::string> args;
};

struct HandOffTest : DialogueFixture {
  HandOffTest() {
    options.printer = "out.prn";
    options.printerGiven = true;
  }
  // Runs the hand-off with a starter that records what it would start.
  Started run(int failures = 0, int error = err::kFileNotFound) {
    // Counts starts across retries. With failures at 0 the first start already throws Started;
    // with a larger value the earlier ones throw the given error.
    int calls = 0;
    try {
      handOff(ctx, [&](const std::string& program, const std::vector<std::string>& args) {
        if (calls++ < failures) throw BasicError(error);
        throw Started{program, args};
      });
    } catch (const Started& s) {
      return s;
    }
  }
};

TEST_F(HandOffTest, ReportAloneWritesTheFileAndStartsTheLister) {
  choose({3});
  ctx.cycle.xrefName = "PROG.REF";
  Started s = run();
  EXPECT_EQ(s.program, "korvatx1");
  EXPECT_EQ(s.args, toArguments(options));
  // Key 3 and the perform key F10 give ones in places 3 and 10. The eight options and four texts
  // follow, and byte 1A ends the file.
  EXPECT_EQ(memory.file("KO$VATEX.101"),
            "\"Quillmark Systems VKT TEMPFILE\"\r\n"
            "0,0,1,0,0,0,0,0,0,1\r\n"
            "0,0,0,0,0,0,0,0\r\n"
            "\"\",\"PROG.REF\",\"\",\"\"\r\n\x1a");
}

TEST_F(HandOffTest, RecordCarriesTheCycle) {
  choose({1, 2, 4});
  // Clearing frozen[1] after the choice shows that the record follows the frozen array. Keys 2, 4
  // and 10 land in slots 1, 3 and 9.
  ctx.cycle.frozen[1] = 0;
  ctx.cycle.source = {1, 6, 8, 0};
  ctx.cycle.xref = {3, 0, 5, 0};
  ctx.cycle.sourceName = "B:PROG.BAS";
  ctx.cycle.xrefName = "PROG.REF";
  ctx.cycle.processingTime = "10:11:12";
  ctx.cycle.processingDate = "03-07-1986";
  HandOff h = handOffRecord(ctx.cycle);
  EXPECT_EQ(h.selections, (std::array<int, 10>{0, 1, 0, 1, 0, 0, 0, 0, 0, 1}));
  EXPECT_EQ(h.options, (std::array<int, 8>{1, 6, 8, 0, 3, 0, 5, 0}));
  EXPECT_EQ(h.texts,
            (std::array<std::string, 4>{"B:PROG.BAS", "PROG.REF", "10:11:12", "03-07-1986"}));
}

TEST_F(HandOffTest, ClosesTheFilesBeforeTheStart) {
  choose({2});
  memory.setFile("PROG.BAS", "10 END\r\n");
  ctx.source = memory.openText("PROG.BAS");
  ctx.xref = memory.openRecords("PROG.REF");
  run();
  EXPECT_FALSE(ctx.source);
  EXPECT_FALSE(ctx.xref);
}

TEST_F(HandOffTest, DriveNotReadyWhileWritingRetriesTheWholeFile) {
  choose({3});
  ctx.cycle.xrefName = "PROG.REF";
  // Two lines are written and the third fails. After SPACE the file is created anew, so it has 4
  // lines, not 6.
  disk.addRule({.operation = DiskOperation::WriteLine, .error = err::kDiskNotReady, .skip = 2});
  keys("<SPACE>");
  run();
  EXPECT_EQ(pos, script.size());
  std::string bytes = memory.file("KO$VATEX.101");
  EXPECT_EQ(bytes.substr(0, 33), "\"Quillmark Systems VKT TEMPFILE\"\r");
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 4);
}

// A full disk at any step of writing the hand-off file: the message names
// the hand-off file, F10 returns to the menu, and no empty or cut file is
// left for later runs.
TEST_F(HandOffTest, DiskFullSaysWhatFailedAndLeavesNoHandOffFile) {
  const DiskOperation steps[] = {DiskOperation::CreateText, DiskOperation::WriteLine,
                                 DiskOperation::CloseText};
  for (DiskOperation step : steps) {
    memory.setFile("PROG.REF", "x");
    // A new disk for each step keeps the rules of earlier steps from firing again.
    FailingDisk full(memory);
    full.addRule({.operation = step,
                  .error = err::kDiskFull,
                  .skip = step == DiskOperation::WriteLine ? 2 : 0});
    AnalyserContext c(console, full, options);
    AnalyserErrorHandler errors(c);
    c.errors = &errors;
    c.handOffName = "KO$VATEX.101";
    choose({3});
    c.cycle = ctx.cycle;
    keys("<SPACE><F10>");
    // The empty starter would also end in ReturnToMainMenu if it were reached, so the message
    // checks below are what tie the result to the failed write.
    EXPECT_THROW(handOff(c, [](const std::string&, const std::vector<std::string>&) {}),
                 ReturnToMainMenu);
    EXPECT_TRUE(shows("Disk full.  Cannot write hand-off file  KO$VATEX.101  for the lister."))
        << static_cast<int>(step);
    EXPECT_FALSE(shows("cross reference output file")) << static_cast<int>(step);
    EXPECT_FALSE(memory.hasFile("KO$VATEX.101")) << static_cast<int>(step);
  }
}

TEST_F(HandOffTest, FailedStartIsAGeneralError) {
  choose({3});
  keys("<SPACE><F10>");
  try {
    // The count of 1000 keeps each start failing. SPACE does not retry a general error, so F10
    // ends the wait after the first one.
    run(1000, err::kFileNotFound);
    FAIL() << "started";
  } catch (const ReturnToMainMenu&) {
  }
  EXPECT_TRUE(shows("Error  53  has occurred.  See the BASIC manual for explanation."));
  EXPECT_EQ(pos, script.size());
}

}  // namespace
}  // namespace korva
