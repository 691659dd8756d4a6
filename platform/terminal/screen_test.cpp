/*
 * Checks the text screen model through its public calls alone: where the cursor ends up, what a
 * scroll moves, how column 80 wraps, how the status line is written and which colours a cell
 * takes. Every test starts from a newly built Screen, drives it with locate, print, newLine,
 * showStatus, setColours or clear, and reads back the cursor, a row's text or single cells. Rows
 * and columns count from 1.
 */
#include "platform/terminal/screen.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace korva {
namespace {

// Strips the blanks that fill the rest of the row, so a row can be compared with just the text put
// on it; a row of blanks becomes the empty string.
std::string trimmed(const Screen& s, int row) {
  std::string t = s.rowText(row);
  while (!t.empty() && t.back() == ' ') t.pop_back();
  return t;
}

// Prints without a line end, which matters on row 24: a line end there would scroll the rows
// already filled.
void printAt(Screen& s, int row, const std::string& text) {
  s.locate(row, 1);
  s.print(text, false);
}

struct CursorCase {
  const char* what;
  std::function<void(Screen&)> act;
  int row, col;
};

TEST(ScreenTest, CursorMovesAsTheConsoleDoes) {
  const CursorCase cases[] = {
      {"print without line end", [](Screen& s) { s.print("ABC", false); }, 1, 4},
      {"print with line end", [](Screen& s) { s.print("ABC"); }, 2, 1},
      {"79 characters stay on the row", [](Screen& s) { s.print(std::string(79, 'x'), false); }, 1,
       80},
      {"column 80 wraps to the next row", [](Screen& s) { s.print(std::string(80, 'x'), false); },
       2, 1},
      {"wrap then line end gives an empty row", [](Screen& s) { s.print(std::string(80, 'x')); }, 3,
       1},
      {"line end on row 23 goes to row 24",
       [](Screen& s) {
         s.locate(23, 5);
         s.newLine();
       },
       24, 1},
      {"line end on row 24 scrolls and stays on row 24",
       [](Screen& s) {
         s.locate(24, 5);
         s.newLine();
       },
       24, 1},
      {"line end on row 25 scrolls and goes to row 24",
       [](Screen& s) {
         s.locate(25, 5);
         s.newLine();
       },
       24, 1},
      {"column 80 of row 24 scrolls",
       [](Screen& s) {
         s.locate(24, 80);
         s.print("x", false);
       },
       24, 1},
      {"locate with 0 keeps that coordinate",
       [](Screen& s) {
         s.locate(7, 9);
         s.locate(0, 3);
       },
       7, 3},
      {"clear homes the cursor",
       [](Screen& s) {
         s.locate(10, 10);
         s.clear();
       },
       1, 1},
      {"status line puts the cursor back",
       [](Screen& s) {
         s.locate(21, 1);
         s.showStatus("LINE");
       },
       21, 1},
  };
  for (const auto& c : cases) {
    // A new Screen for each case, so no cursor position carries over from the case before.
    Screen s;
    c.act(s);
    EXPECT_EQ(s.row(), c.row) << c.what;
    EXPECT_EQ(s.col(), c.col) << c.what;
  }
}

TEST(ScreenTest, ScrollMovesRowsOneToTwentyFourAndLeavesRowTwentyFive) {
  Screen s;
  for (int r = 1; r <= 24; ++r) printAt(s, r, "row" + std::to_string(r));
  s.showStatus("status");
  s.locate(24, 1);
  s.newLine();
  EXPECT_EQ(trimmed(s, 1), "row2");
  EXPECT_EQ(trimmed(s, 23), "row24");
  EXPECT_EQ(trimmed(s, 24), "");
  EXPECT_EQ(trimmed(s, 25), "status");
}

TEST(ScreenTest, WrapWritesTheNextCharacterOnTheNextRow) {
  Screen s;
  s.print(std::string(80, 'a') + "b", false);
  EXPECT_EQ(trimmed(s, 1), std::string(80, 'a'));
  EXPECT_EQ(trimmed(s, 2), "b");
}

TEST(ScreenTest, StatusLinePadsToSeventyNineColumnsAndCutsLongerText) {
  Screen s;
  // Fills all 80 columns, so the '#' that survives in column 80 shows that showStatus writes
  // columns 1 to 79 only.
  printAt(s, 25, std::string(79, '#') + "#");
  s.showStatus("short");
  EXPECT_EQ(s.rowText(25), "short" + std::string(74, ' ') + "#");
  s.showStatus(std::string(100, 'L'));
  EXPECT_EQ(s.rowText(25), std::string(79, 'L') + "#");
}

TEST(ScreenTest, CellsTakeTheCurrentColours) {
  Screen s;
  s.setColours(1, 7);
  s.print("H", false);
  // Foreground 17 is 16 + 1: the cell must hold colour 1 with makeAttr's last argument true.
  s.setColours(17, 7);
  s.print("B", false);
  EXPECT_EQ(s.cell(1, 1).attr, makeAttr(1, 7, false));
  EXPECT_EQ(s.cell(1, 2).attr, makeAttr(1, 7, true));
  s.setColours(7, 1);
  s.clear();
  EXPECT_EQ(s.cell(12, 40).attr, makeAttr(7, 1, false));
  EXPECT_EQ(s.cell(12, 40).ch, ' ');
}

}  // namespace
}  // namespace korva
