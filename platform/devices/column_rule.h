#pragma once
// The printer's 80-column rule: every byte written counts toward the 80;
// after the 80th byte of a line a line end (CR LF) is written at once. A
// carriage return ends the count, and the line feed of a CR LF does not
// count, so after CR LF (or a lone CR) the next line starts at column 0.
// A line feed on its own counts like any byte.
#include <string>
#include <string_view>

namespace korva {

constexpr int kPrinterWidth = 80;

class ColumnRule {
 public:
  // The bytes as the printer must receive them, with the forced line ends.
  std::string apply(std::string_view bytes);
  // Back to the start of a line (a printer just opened).
  void reset() {
    column_ = 0;
    afterCarriageReturn_ = false;
  }
  // Bytes written on the current line so far.
  int column() const { return column_; }

 private:
  int column_ = 0;
  bool afterCarriageReturn_ = false;
};

}  // namespace korva
