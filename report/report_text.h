#pragma once
// Text of report lines: a line under construction that
// knows its column, so that a tab can end the line when the text already
// reaches past the tab's column, and that counts the printed lines the line
// takes on an 80-column device.
#include <string>
#include <string_view>

namespace korva {

class LineText {
 public:
  void add(std::string_view text);
  // Advances to column `col`: blanks up to it, or, when the text already
  // stands past it, a line end and blanks up to that column of the next
  // line.
  void tab(int col);
  // The text; '\n' marks a line end inside it (from a tab).
  const std::string& text() const { return text_; }
  // The column the next character goes to (1 to 80).
  int column() const { return col_; }
  // Printed lines the text takes when a line end follows it: a character
  // written into column 80 moves to the next line, as on both devices.
  int printedLines() const { return lines_; }

 private:
  std::string text_;
  int col_ = 1;
  int lines_ = 1;
};

}  // namespace korva
