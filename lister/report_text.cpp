/*
 * Pads numbers to a field width and tracks the 1-based column and line count of text that wraps at
 * 80 columns.
 */
#include "lister/report_text.h"

namespace korva {

namespace {
constexpr int kLineWidth = 80;
}

std::string numberField(long value, int width) {
  std::string digits = std::to_string(value);
  // A number too wide for its field is marked, not cut: 1234 in width 3 gives "%1234".
  if (static_cast<int>(digits.size()) > width) return "%" + digits;
  return std::string(static_cast<size_t>(width) - digits.size(), ' ') + digits;
}

void LineText::add(std::string_view text) {
  for (char c : text) {
    text_.push_back(c);
    // Filling column 80 moves to column 1 and counts a line without storing a newline.
    if (col_ == kLineWidth) {
      col_ = 1;
      ++lines_;
    } else {
      ++col_;
    }
  }
}

void LineText::tab(int col) {
  if (col_ > col) {
    text_.push_back('\n');
    col_ = 1;
    ++lines_;
  }
  if (col_ < col) add(std::string(static_cast<size_t>(col - col_), ' '));
}

}  // namespace korva
