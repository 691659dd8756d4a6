/*
 * Checks how a cross-reference file is recognised by its first line, and the dialogue that asks
 * for such a file before a report. checkXrefHeader is tried on bare strings first; the dialogue
 * tests then reach it through scripted answers and files in memory. What the dialogue does depends
 * on ctx.cycle.xrefName: it asks only while that name is empty.
 */
#include "faces/menu/xref_dialogue.h"

#include <gtest/gtest.h>

#include "faces/menu/dialogue_test_fixture.h"
#include "formats/xref/xref_constants.h"

namespace korva {
namespace {

using test::DialogueFixture;

const std::string kHeader = kXrefHeaderText;

TEST(XrefHeader, Checks) {
  struct Case {
    std::string line;
    XrefHeaderCheck check;
  };
  // The header is 30 characters long, so 29 of them are too few, and a different 30th character
  // fails as well. Only two capital X directly after it mean incomplete; one X or small letters do
  // not.
  const Case cases[] = {
      {kHeader + "03-07-198610:11:12PROG.BAS", XrefHeaderCheck::Complete},
      {kHeader, XrefHeaderCheck::Complete},
      {kHeader + "X", XrefHeaderCheck::Complete},
      {kHeader + "XX" + std::string(96, ' '), XrefHeaderCheck::Incomplete},
      {kHeader + "xx", XrefHeaderCheck::Complete},
      {kHeader.substr(0, 29), XrefHeaderCheck::NotXref},
      {"", XrefHeaderCheck::NotXref},
      {"Quillmark Systems VKT Utility!03-07-1986", XrefHeaderCheck::NotXref},
      {"quillmark Systems VKT Utility 03-07-1986", XrefHeaderCheck::NotXref},
      {"10 REM", XrefHeaderCheck::NotXref},
  };
  for (const Case& c : cases) EXPECT_EQ(checkXrefHeader(c.line), c.check) << c.line;
}

struct XrefDialogueTest : DialogueFixture {
  XrefDialogueTest() {
    choose({3});
    memory.setFile("GOOD.REF", kHeader + "03-07-198610:11:12GOOD.BAS      ");
  }
};

TEST_F(XrefDialogueTest, RefusedFilesAskAgain) {
  struct Case {
    const char* answer;
    const char* name;
    const char* contents;  // nullptr: no such file
    const char* message;
  };
  // In HALF.REF the first X stands in place of the header's 30th character, a blank, so the file
  // is no cross-reference file at all. CUT.REF has the blank and is therefore merely incomplete.
  const Case cases[] = {
      {"nothere", "NOTHERE.REF", nullptr, "File  NOTHERE.REF  is not on the disk"},
      {"empty", "EMPTY.REF", "", "No data in file  EMPTY.REF"},
      {"prog.bas", "PROG.BAS", "10 REM\r\n", "File  PROG.BAS  is not a cross reference file"},
      {"half", "HALF.REF", "Quillmark Systems VKT UtilityXX",
       "File  HALF.REF  is not a cross reference file"},
      {"cut", "CUT.REF", "Quillmark Systems VKT Utility XX                ",
       "Cross reference file  CUT.REF  is not a complete file"},
      {"..", "..", nullptr, "File  ..  is not on the disk"},
  };
  for (const Case& c : cases) {
    if (c.contents) memory.setFile(c.name, c.contents);
    console.clear();
    // The round before left GOOD.REF here, and with a name present the question would be skipped.
    ctx.cycle.xrefName.clear();
    int beepsBefore = term.beeps();
    keys(std::string(c.answer) + "<ENTER>good<ENTER>");
    askXrefFileForReport(ctx);
    EXPECT_EQ(pos, script.size()) << c.answer;
    EXPECT_TRUE(shows(c.message)) << c.answer << "\n" << screenText();
    EXPECT_EQ(term.beeps() - beepsBefore, 1) << c.answer;
    EXPECT_EQ(ctx.cycle.xrefName, "GOOD.REF");
  }
}

TEST_F(XrefDialogueTest, AcceptedNameCarriesItsOptionsAndShowsTheHint) {
  keys("<ENTER>good/rv<ENTER>");
  askXrefFileForReport(ctx);
  EXPECT_EQ(ctx.cycle.xrefName, "GOOD.REF");
  // Options hold the position of their letter: in good/rv the r is character 6 and the v character
  // 7.
  EXPECT_EQ(ctx.cycle.xref.omitReservedWords, 6);
  EXPECT_EQ(ctx.cycle.xref.omitVariables, 7);
  EXPECT_EQ(row(25), "                      (F10 KEY TO RETURN TO MAIN MENU)");
  EXPECT_TRUE(shows("What is cross reference file name? [.REF] good/rv"));
  // The file was only read.
  EXPECT_EQ(memory.counters().textCreates, 0);
  EXPECT_EQ(memory.counters().recordOpens, 0);
}

TEST_F(XrefDialogueTest, NameJustWrittenByProcessingIsTakenWithoutAQuestion) {
  ctx.cycle.xrefName = "PROG.REF";
  keys("");
  askXrefFileForReport(ctx);
  // The name is taken on trust: the file does not exist in memory, and no open is attempted.
  EXPECT_EQ(memory.counters().textOpens, 0);
  EXPECT_EQ(row(25), "                      (F10 KEY TO RETURN TO MAIN MENU)");
}

TEST_F(XrefDialogueTest, DriveNotReadyRetriesTheWholeOpen) {
  disk.addRule(
      {.operation = DiskOperation::ReadLine, .name = "GOOD.REF", .error = err::kDiskNotReady});
  keys("good<ENTER><SPACE>");
  askXrefFileForReport(ctx);
  EXPECT_EQ(pos, script.size());
  // The failure comes while reading, after a successful open. The retry repeats both steps, hence
  // two opens.
  EXPECT_EQ(memory.counters().textOpens, 2);
  EXPECT_EQ(ctx.cycle.xrefName, "GOOD.REF");
}

TEST_F(XrefDialogueTest, F10AndEnterLeaveForTheMenu) {
  keys("<F10><ENTER>");
  EXPECT_THROW(askXrefFileForReport(ctx), ReturnToMainMenu);
}

}  // namespace
}  // namespace korva
