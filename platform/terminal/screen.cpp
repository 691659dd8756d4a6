/*
 * Keeps the cells, cursor and current colours of the text screen. Printing passes through put,
 * which wraps at the last column by way of newLine, and that scrolls when no row is left. Changes
 * to cells or cursor raise version_.
 */
#include "platform/terminal/screen.h"

#include <algorithm>

namespace korva {

Screen::Screen() {
  clear();
}

void Screen::setColours(int fg, int bg) {
  // Colour 20 on 1 becomes 4 on 1 with blink, 0x94.
  attr_ = makeAttr(fg & 15, bg, fg >= 16);
}

void Screen::locate(int row, int col) {
  // A value out of range is ignored, not clamped.
  if (row >= 1 && row <= kRows) row_ = row;
  if (col >= 1 && col <= kCols) col_ = col;
  ++version_;
}

void Screen::setCursorVisible(bool visible) {
  cursorVisible_ = visible;
  ++version_;
}

void Screen::scroll() {
  // Stops at row 24, so the status row stays put.
  for (int r = 0; r + 1 < kRows - 1; ++r) cells_[r] = cells_[r + 1];
  for (auto& c : cells_[kRows - 2]) c = Cell{' ', attr_};
}

void Screen::newLine() {
  if (row_ >= kRows - 1) {
    scroll();
    row_ = kRows - 1;
  } else {
    ++row_;
  }
  col_ = 1;
  ++version_;
}

void Screen::put(uint8_t ch) {
  cells_[row_ - 1][col_ - 1] = Cell{ch, attr_};
  // Wrapping at once keeps col_ within 1 to 80. Eighty characters printed from column 1 with a
  // line end therefore advance two rows.
  if (col_ == kCols) {
    newLine();
  } else {
    ++col_;
  }
}

void Screen::print(std::string_view text, bool lineEnd) {
  for (char c : text) put(static_cast<uint8_t>(c));
  if (lineEnd) newLine();
  ++version_;
}

void Screen::clear() {
  for (auto& r : cells_)
    for (auto& c : r) c = Cell{' ', attr_};
  row_ = 1;
  col_ = 1;
  ++version_;
}

void Screen::showStatus(std::string_view text) {
  // Called for every source line processed: two plain loops, no branch per
  // cell.
  auto& status = cells_[kStatusRow - 1];
  // Column 80 of the status row is left untouched.
  const size_t shown = std::min<size_t>(text.size(), kStatusWidth);
  for (size_t c = 0; c < shown; ++c) status[c] = Cell{static_cast<uint8_t>(text[c]), attr_};
  for (size_t c = shown; c < kStatusWidth; ++c) status[c] = Cell{' ', attr_};
  ++version_;
}

std::string Screen::rowText(int row) const {
  std::string s(kCols, ' ');
  for (int c = 0; c < kCols; ++c) s[c] = static_cast<char>(cells_[row - 1][c].ch);
  return s;
}

}  // namespace korva
