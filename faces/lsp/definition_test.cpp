/*
 * Checks go-to-definition from cursor positions in small programs. Positions are zero-based, and
 * an expected place reads "line:start-end" with the end exclusive, so "6:0-4" is a four-digit
 * number at the start of the seventh line. The first test uses the harness's ready-made program,
 * the others open their own.
 */
#include "faces/lsp/definition.h"

#include <gtest/gtest.h>

#include "faces/lsp/navigation_test_support.h"

namespace korva::lsp {
namespace {

using testing::placesOf;
using testing::ProgramHarness;
using testing::ServerHarness;
using Places = std::vector<std::string>;

TEST(Definition, LeadsFromEveryKindOfOperandAndNameToItsLine) {
  struct Case {
    const char* name;
    long line, character;
    Places places;
  };
  // Several rows put the cursor on a last digit or inside a word, so a lookup that matched only
  // the first character would fail. The READ, FOR and NEXT rows show that those statements count
  // as places a variable leads to.
  const Case cases[] = {
      {"GOSUB", 1, 10, {"6:0-4"}},
      {"second GOSUB of the line, its last digit", 1, 25, {"8:0-4"}},
      {"THEN", 2, 13, {"1:0-2"}},
      {"ELSE", 2, 22, {"3:0-2"}},
      {"RESTORE", 9, 22, {"10:0-4"}},
      {"a line's own number", 7, 1, {"7:0-4"}},
      {"an array, to its DIM and assignment", 3, 8, {"3:7-9", "3:28-30"}},
      {"a variable, to its READ", 7, 11, {"9:10-11"}},
      {"a function, to its DEF FN", 4, 27, {"4:7-10"}},
      {"a loop variable, to its FOR and NEXT", 3, 42, {"3:18-19", "3:42-43"}},
  };
  ProgramHarness h;
  for (const auto& c : cases) {
    json result = h.result("textDocument/definition", ServerHarness::at(c.line, c.character));
    EXPECT_EQ(placesOf(result), c.places) << c.name;
  }
}

TEST(Definition, NothingForAnUndefinedLineAReservedWordOrABlank) {
  ServerHarness h;
  h.open("10 GOTO 99: PRINT X\n");
  // Character 9 is the second digit of the undefined 99, 13 lies in PRINT and 3 in GOTO; all must
  // give null.
  for (long character : {9L, 13L, 3L}) {
    EXPECT_TRUE(h.result("textDocument/definition", ServerHarness::at(0, character)).is_null())
        << character;
  }
  EXPECT_TRUE(h.result("textDocument/definition", ServerHarness::at(5, 0)).is_null());
}

TEST(Definition, FindsEveryOperandKindOfTheInterpreter) {
  ServerHarness h;
  h.open(
      "10 ON ERROR GOTO 90: ON X GOSUB 50,60\n"
      "20 ON KEY(1) GOSUB 70: RUN 50\n"
      "30 IF ERL=20 THEN RESUME 60\n"
      "40 LIST 50-60\n"
      "50 RETURN\n60 RETURN\n70 RETURN\n90 RESUME NEXT\n");
  struct Case {
    long line, character;
    std::string place;
  };
  // In the first row character 18 is the last digit of 90, whose line is the eighth, hence
  // "7:0-2". The number compared with ERL and both ends of the LIST range are operands too.
  const Case cases[] = {{0, 18, "7:0-2"}, {0, 33, "4:0-2"}, {0, 36, "5:0-2"},
                        {1, 20, "6:0-2"}, {1, 28, "4:0-2"}, {2, 11, "1:0-2"},
                        {2, 25, "5:0-2"}, {3, 9, "4:0-2"},  {3, 12, "5:0-2"}};
  for (const auto& c : cases) {
    json result = h.result("textDocument/definition", ServerHarness::at(c.line, c.character));
    EXPECT_EQ(placesOf(result), Places{c.place}) << c.line << ":" << c.character;
  }
}

}  // namespace
}  // namespace korva::lsp
