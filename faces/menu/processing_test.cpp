/*
 * Runs the processing on a small two-line program and checks the screen, the file written and the
 * state left in the context. Files are set up and read back through memory, while the run goes
 * through disk, where a test can plant failures. Keys come from a script, and its position shows
 * whether all of them were used.
 */
#include "faces/menu/processing.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "faces/menu/dialogue_test_fixture.h"
#include "formats/xref/xref_constants.h"

namespace korva {
namespace {

using test::DialogueFixture;

struct ProcessingTest : DialogueFixture {
  ProcessingTest() {
    choose({1, 3});
    memory.setFile("PROG.BAS", "10 A=1\r\n20 GOTO 10\r\n\x1a");
    ctx.cycle.sourceName = "PROG.BAS";
    ctx.cycle.xrefName = "PROG.REF";
    ctx.cycle.source.level = 2;
    ctx.source = disk.openText("PROG.BAS");
  }
};

TEST_F(ProcessingTest, ScreenShowsBothNames) {
  showProcessingScreen(console, "B:PROG.BAS", "X.REF");
  // Column 15 on the screen means 14 blanks before the text.
  EXPECT_EQ(row(5), "              BASIC PROGRAM INPUT FILE WILL BE ...... B:PROG.BAS");
  EXPECT_EQ(row(7), "              CROSS REFERENCE OUTPUT FILE WILL BE ... X.REF");
  EXPECT_EQ(row(11), "            THE FIRST LINE OF EACH BASIC PROGRAM STATEMENT AS IT IS");
  EXPECT_EQ(row(12), "           BEING PROCESSED WILL BE SHOWN AT THE BOTTOM OF THE SCREEN");
  EXPECT_EQ(row(16), "                 PRESS THE F10 KEY ANY TIME DURING PROCESSING");
  EXPECT_EQ(row(17), "                   TO END PROCESSING AND RETURN TO MAIN MENU");
  std::string rule = row(19);
  EXPECT_EQ(rule.size(), 79u);
  EXPECT_EQ(std::count(rule.begin(), rule.end(), '-'), 40);
  EXPECT_EQ(rule.find("--"), std::string::npos);
  EXPECT_EQ(console.screen().row(), 21);
  EXPECT_EQ(console.screen().col(), 1);
}

TEST_F(ProcessingTest, WholeRunWritesACompleteFileAndClosesBoth) {
  startProcessing(ctx);
  std::string file = memory.file("PROG.REF");
  ASSERT_GE(file.size(), 128u);
  EXPECT_EQ(file.substr(0, 30), kXrefHeaderText);
  // The date takes ten characters from offset 30 and the time eight from 40, so the source name
  // begins at 48, filled with blanks to 14.
  EXPECT_EQ(file.substr(30, 18), "03-07-198610:11:12");
  EXPECT_EQ(file.substr(48, 14), "PROG.BAS      ");
  EXPECT_EQ(ctx.cycle.processingTime, "10:11:12");
  EXPECT_EQ(ctx.cycle.processingDate, "03-07-1986");
  EXPECT_EQ(ctx.cycle.frozen[1], 0);
  EXPECT_EQ(ctx.cycle.frozen[3], 1);
  EXPECT_FALSE(ctx.source);
  EXPECT_FALSE(ctx.xref);
}

TEST_F(ProcessingTest, F10DuringTheRunLeavesForTheMenu) {
  keys("<WORK 2><F10>");
  EXPECT_THROW(startProcessing(ctx), ReturnToMainMenu);
}

TEST_F(ProcessingTest, LineWithoutANumberStopsOnTheFullScreenUntilF10) {
  memory.setFile("PROG.BAS", "10 A=1\r\nPRINT B\r\n\x1a");
  // Replaces the reader that the constructor opened on the earlier program.
  ctx.source = disk.openText("PROG.BAS");
  // The "x" must be swallowed without effect; only F10 ends the wait, and the position check
  // proves that both keys were read.
  keys("x<F10>");
  EXPECT_THROW(startProcessing(ctx), ReturnToMainMenu);
  EXPECT_EQ(pos, script.size());
  EXPECT_EQ(row(12), std::string(24, ' ') + "DIRECT STATEMENT IN FILE");
  EXPECT_EQ(row(25), "PRINT B");
  EXPECT_EQ(memory.file("PROG.REF"), "") << "nothing flushed before the stop";
}

TEST_F(ProcessingTest, DriveNotReadyMidwayIsRetriedWhereItStopped) {
  // The last number is how many writes pass first, so the third record write fails, once, and the
  // space bar lets the run go on.
  disk.addRule({DiskOperation::WriteRecord, "PROG.REF", err::kDiskNotReady, 2});
  keys("<SPACE>");
  startProcessing(ctx);
  EXPECT_EQ(pos, script.size());
  EXPECT_EQ(disk.failures(), 1);
  EXPECT_TRUE(shows("Disk not ready."));
  std::string file = memory.file("PROG.REF");
  EXPECT_EQ(file.substr(30, 10), "03-07-1986");
}

TEST_F(ProcessingTest, ReplacedFileIsWrittenOver) {
  // The old file is longer than the new contents need; the size check shows that it is overwritten
  // in place and not cut short.
  memory.setFile("PROG.REF", std::string(2000, 'Z'));
  startProcessing(ctx);
  std::string file = memory.file("PROG.REF");
  EXPECT_EQ(file.substr(0, 30), kXrefHeaderText);
  EXPECT_GE(file.size(), 2000u);
}

}  // namespace
}  // namespace korva
