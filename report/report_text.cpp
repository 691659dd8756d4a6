#include "report/report_text.h"

namespace korva {

namespace {
constexpr int kLineWidth = 80;
}

// A character written into column 80 moves the next one to column 1 of a
// new line.
void LineText::add(std::string_view text) {
  text_.append(text);
  long onRow = col_ - 1 + static_cast<long>(text.size());
  lines_ += static_cast<int>(onRow / kLineWidth);
  col_ = static_cast<int>(onRow % kLineWidth) + 1;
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
