#pragma once
// In-memory model of the 80x25 PC text screen. Rows 1 to 24 scroll; row 25
// is the status line and never scrolls. It knows nothing of terminals: a
// backend (ncurses or headless) draws it.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace korva {

constexpr int kRows = 25;
constexpr int kCols = 80;
constexpr int kStatusRow = 25;
constexpr int kStatusWidth = 79;

// Attribute byte as on the PC: bits 0-3 foreground, 4-6 background, 7 blink.
constexpr uint8_t makeAttr(int fg, int bg, bool blink) {
  return static_cast<uint8_t>((fg & 15) | ((bg & 7) << 4) | (blink ? 0x80 : 0));
}

struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = makeAttr(7, 1, false);
};

class Screen {
 public:
  Screen();

  // Colours in the BASIC manner: a foreground of 16 to 31 blinks.
  void setColours(int fg, int bg);
  uint8_t attr() const { return attr_; }

  // 1-based; 0 leaves that coordinate unchanged.
  void locate(int row, int col);
  int row() const { return row_; }
  int col() const { return col_; }
  void setCursorVisible(bool visible);
  bool cursorVisible() const { return cursorVisible_; }

  // Prints at the cursor. Writing into column 80 moves the cursor to the
  // next row as a line end does; a line end on row 24 or 25 scrolls rows 1
  // to 24 up one row and leaves the cursor at the start of row 24.
  void print(std::string_view text, bool lineEnd = true);
  void newLine();
  // All 25 rows in the current colours; cursor to row 1, column 1.
  void clear();
  // Row 25, left-aligned in a 79-column field, current colours; the cursor
  // is put back where it was.
  void showStatus(std::string_view text);

  const Cell& cell(int row, int col) const { return cells_[row - 1][col - 1]; }
  std::string rowText(int row) const;
  // Rises with every change, so a backend can tell when to redraw.
  uint64_t version() const { return version_; }

 private:
  void put(uint8_t ch);
  void scroll();

  std::array<std::array<Cell, kCols>, kRows> cells_{};
  int row_ = 1;
  int col_ = 1;
  bool cursorVisible_ = false;
  uint8_t attr_ = makeAttr(7, 1, false);
  uint64_t version_ = 0;
};

}  // namespace korva
