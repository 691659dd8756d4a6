/*
 * Loads small programs, most of them from bytes in memory, and checks the model that comes out:
 * its lines, notes, references, stop and store. The helpers turn notes and statements into short
 * strings, so that a test compares a whole list at once. Copies and moves are checked as well,
 * because the views in a model must follow the store they point into.
 */
#include "model/load_program.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "formats/tokenised/tokenised_fixture.h"

namespace korva {
namespace {

ProgramModel load(const std::string& bytes, LoadOptions options = {}) {
  return loadProgramBytes(bytes, "PROG.BAS", options);
}

// Each note becomes its file line, kind and severity, as in "2 blank-line note".
std::vector<std::string> notes(const ProgramModel& m) {
  std::vector<std::string> out;
  for (const auto& d : m.diagnostics) {
    out.push_back(std::to_string(d.fileLine) + " " + std::string(loadNoteKindName(d.kind)) + " " +
                  std::string(noteSeverityName(d.severity)));
  }
  return out;
}

TEST(LoadProgram, SkipsBlankLinesAndAByteOrderMarkWithANote) {
  // The literal is broken after the mark because a hex escape takes every hex digit that follows
  // it, here the "10" of the line number.
  const auto m = load(
      "\xEF\xBB\xBF"
      "10 PRINT\r\n\r\n   \r\n20 GOTO 10\r\n\x1a");
  EXPECT_FALSE(m.stop);
  ASSERT_EQ(m.statements.size(), 2u);
  EXPECT_EQ(m.statements[0].place.column, 4);  // after the three bytes of the mark
  // The second statement stands on the fourth line of the file: skipped lines still count in file
  // lines.
  EXPECT_EQ(m.statements[1].fileLine, 4);
  EXPECT_EQ(notes(m), (std::vector<std::string>{"1 byte-order-mark note", "2 blank-line note",
                                                "3 blank-line note"}));
  ASSERT_EQ(m.references.size(), 1u);
  EXPECT_EQ(m.references[0].place.fileLine, 4);
  // In "20 GOTO 10" the target's digits start at column 9.
  EXPECT_EQ(m.references[0].place.column, 9);
  EXPECT_FALSE(m.references[0].missing);
}

TEST(LoadProgram, ALineWithoutANumberStopsUnlessUnnumbered) {
  const std::string bytes = "10 PRINT\r\nPRINT \"X\": GOTO 10\r\n20 END\r\n";
  const auto stopped = load(bytes);
  ASSERT_TRUE(stopped.stop);
  EXPECT_EQ(stopped.stop->message, "line 2 has no line number (try --unnumbered)");
  EXPECT_EQ(stopped.stop->fileLine, 2);
  EXPECT_EQ(stopped.statements.size(), 1u);

  const auto read = load(bytes, {.unnumbered = true});
  EXPECT_FALSE(read.stop);
  ASSERT_EQ(read.statements.size(), 3u);
  // The second line borrows the 10 before it, and its GOTO then has 10 as its source.
  EXPECT_EQ(read.statements[1].number, 10);
  EXPECT_EQ(read.statements[1].place.length, 0);
  ASSERT_EQ(read.references.size(), 1u);
  EXPECT_EQ(read.references[0].source, 10);
}

TEST(LoadProgram, WarnsOfALineLoadCannotTake) {
  // The line has 10 + 300 + 1 = 311 characters, above the 255 that LOAD takes.
  const auto m = load("10 PRINT \"" + std::string(300, 'X') + "\"\r\n");
  EXPECT_EQ(notes(m), (std::vector<std::string>{"1 long-line warning"}));
  EXPECT_NE(m.diagnostics[0].text.find("Line buffer overflow"), std::string::npos);
}

TEST(LoadProgram, LinesThatGoDownOrRepeatAreReadInFileOrder) {
  const auto m = load("30 END\r\n10 GOTO 30\r\n10 GOTO 40\r\n");
  ASSERT_EQ(m.statements.size(), 3u);
  EXPECT_EQ(m.statements[0].number, 30);
  EXPECT_EQ(m.statements[2].number, 10);
  ASSERT_EQ(m.references.size(), 2u);
  EXPECT_TRUE(m.references[1].missing);
  EXPECT_EQ(m.flow.runOrder, (std::vector<std::uint32_t>{2, 0}));
}

TEST(LoadProgram, ANumberAboveTheLastStops) {
  const auto m = load("10 END\r\n70000 END\r\n");
  ASSERT_TRUE(m.stop);
  EXPECT_EQ(m.stop->fileLine, 2);
}

// The statements of a line, each as its first piece's text and keyword.
std::vector<std::string> statementsOf(const ProgramModel& m, size_t line) {
  std::vector<std::string> out;
  const ModelCodeLine& l = m.code[line];
  for (const Statement& s : l.code.statements) {
    std::string text = std::string(tokenText(s.keyword)) + "|";
    // An empty statement has no first piece to show. An assignment has no keyword, so "A=1" gives
    // "|A".
    if (s.pieceCount > 0) text += pieceText(m, l, l.reading.pieces[s.firstPiece]);
    out.push_back(text);
  }
  return out;
}

TEST(LoadProgram, ACopyOrAMoveKeepsEveryLineWhole) {
  const std::string bytes = "10 A=1: PRINT A\r\n20 GOTO 10\r\n";
  const std::vector<std::string> first{"|A", "PRINT|PRINT"}, second{"GOTO|GOTO"};
  std::optional<ProgramModel> original = load(bytes);
  ProgramModel copied = *original;
  ProgramModel assigned;
  assigned = *original;
  ProgramModel moved = std::move(*original);
  original.reset();  // nothing may point into it now
  // One model from the copy constructor, one from copy assignment and one from the move.
  for (const ProgramModel* m : {&copied, &assigned, &moved}) {
    EXPECT_EQ(statementsOf(*m, 0), first);
    EXPECT_EQ(statementsOf(*m, 1), second);
    ASSERT_EQ(m->code[1].code.operands.size(), 1u);
    EXPECT_EQ(m->code[1].code.operands[0].target, 10);
    EXPECT_EQ(&statementAt(*m, 2), &m->code[1].code.statements[0]);
  }
}

TEST(LoadProgram, ALineRefusedLeavesNothingOfItsOwn) {
  const auto m = load("10 PRINT 1\r\n70000 PRINT 2: PRINT 3\r\n");
  ASSERT_TRUE(m.stop);
  // The refused line's pieces were appended before its number was tested, and have to be gone
  // again.
  EXPECT_EQ(m.store.pieces.size(), m.code[0].reading.pieces.size());
  EXPECT_EQ(m.store.statements.size(), 1u);
}

TEST(LoadProgram, ReadsATokenisedProgramAsItsText) {
  // 10 PRINT "HI" / 20 GOTO 10
  const std::string bytes =
      fixture::program({{10, "\x91 \"HI\""}, {20, std::string("\x89 \x0e\x0a\x00", 5)}});
  const auto m = load(bytes);
  EXPECT_EQ(m.form, ProgramForm::Tokenised);
  EXPECT_EQ(m.lines, (std::vector<std::string>{"10 PRINT \"HI\"", "20 GOTO 10"}));
  ASSERT_EQ(m.references.size(), 1u);
  EXPECT_EQ(m.references[0].target, 10);
}

TEST(LoadProgram, ADamagedTokenisedProgramIsRefusedWithItsName) {
  EXPECT_THROW(
      {
        try {
          load(std::string("\xFF\x01", 2));
        } catch (const LoadError& e) {
          // Only the start of the message is fixed here; the rest comes from the detokeniser. The
          // exception is thrown on so that EXPECT_THROW sees it.
          EXPECT_EQ(std::string(e.what()).rfind("PROG.BAS: damaged tokenised program: ", 0), 0u);
          throw;
        }
      },
      LoadError);
}

TEST(LoadProgram, FromAPath) {
  const auto dir = std::filesystem::temp_directory_path() / "korva_load_program_test";
  std::filesystem::create_directories(dir);
  const auto path = (dir / "A.BAS").string();
  // The stream is a temporary, closed at the end of this statement, so the bytes are in the file
  // before it is loaded.
  std::ofstream(path, std::ios::binary) << "10 END\r\n";
  const auto m = loadProgram(path);
  EXPECT_EQ(m.programName, path);
  EXPECT_EQ(m.statements.size(), 1u);
  try {
    loadProgram(dir.string());
    // Reached only when the load did not throw.
    ADD_FAILURE() << "a directory was read";
  } catch (const LoadError& e) {
    EXPECT_EQ(std::string(e.what()), dir.string() + ": is a directory, not a BASIC program");
  }
  EXPECT_THROW(loadProgram((dir / "NONE.BAS").string()), LoadError);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace korva
