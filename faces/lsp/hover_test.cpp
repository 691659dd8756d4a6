/*
 * Compares complete hover texts, so a change of wording or punctuation in the builder shows up
 * here. Most tests use the harness's ready-made program; the undefined-line test opens its own.
 */
#include "faces/lsp/hover.h"

#include <gtest/gtest.h>

#include "faces/lsp/keyword_help.h"
#include "faces/lsp/navigation_test_support.h"

namespace korva::lsp {
namespace {

using testing::ProgramHarness;
using testing::ServerHarness;

// Null becomes an empty string, so a test can expect "" where there is nothing to show.
std::string hoverText(ServerHarness& h, long line, long character) {
  json r = h.result("textDocument/hover", ServerHarness::at(line, character));
  return r.is_null() ? "" : r["contents"]["value"].get<std::string>();
}

TEST(Hover, OnALineNumberShowsTheLineItsRemarkAndWhoGoesThere) {
  ProgramHarness h;
  EXPECT_EQ(hoverText(h, 1, 10),
            "```basic\n1000 REM Print the total\n```\n*Print the total*\n\n"
            "0 places jump here, 1 place calls it; named by 1 operand (1 gosub).");
  // Line 20 has no remark; the one just above it is shown.
  EXPECT_EQ(hoverText(h, 2, 13),
            "```basic\n20 GOSUB 1000: GOSUB 2000\n```\n*Main program*\n\n"
            "1 place jumps here, 0 places call it; named by 1 operand (1 then).");
}

TEST(Hover, OnAnUndefinedLineSaysSo) {
  ServerHarness h;
  h.open("10 GOTO 99\n");
  // Character 8 is the first digit of 99.
  EXPECT_EQ(hoverText(h, 0, 8), "Line 99 is not defined.");
}

TEST(Hover, OnANameShowsItsTypeDimensionsAndCounts) {
  ProgramHarness h;
  // The three cases cover the three kinds of name; only the array shows dimensions.
  EXPECT_EQ(hoverText(h, 3, 7),
            "**A%()**: integer array, dimensioned (5)\n\nAssigned in 1 place, used in 2 places.");
  EXPECT_EQ(hoverText(h, 7, 11),
            "**T**: single precision variable\n\nAssigned in 1 place, used in 2 places.");
  EXPECT_EQ(hoverText(h, 4, 26),
            "**FNS**: single precision function\n\nDefined 1 time, used in 1 place.");
}

TEST(Hover, OnAReservedWordShowsOneLine) {
  ProgramHarness h;
  EXPECT_EQ(hoverText(h, 1, 4),
            "**GOSUB**: GOSUB line: calls the subroutine at line, back at its RETURN.");
  // Nothing at this position has a hover, so the server returns null.
  EXPECT_EQ(hoverText(h, 0, 10), "");
}

TEST(Hover, TheHelpTableIsSortedSoEveryWordIsFound) {
  // The words range from A to X and include two-word entries and ones ending in a sign, where a
  // lookup relying on sort order would miss a misplaced entry.
  for (const char* word : {"ABS", "DEF FN", "LINE INPUT", "STRING$", "XOR", "PRINT#"}) {
    EXPECT_FALSE(keywordHelp(word).empty()) << word;
  }
  EXPECT_TRUE(keywordHelp("NOSUCH").empty());
}

}  // namespace
}  // namespace korva::lsp
