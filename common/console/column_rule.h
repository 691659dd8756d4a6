#pragma once
// The printer's 80-column rule: every byte written counts toward the 80;
// after the 80th byte of a line a line end (CR LF) is written at once. A
// carriage return ends the count, so CR LF (and the printer check, byte 255
// and CR) start the next line at column 0.
#include <string>
#include <string_view>

namespace korva {

constexpr int kPrinterWidth = 80;

class ColumnRule {
 public:
  // The bytes as the printer must receive them, with the forced line ends.
  std::string apply(std::string_view bytes);
  // Back to the start of a line (a printer just opened).
  void reset() { column_ = 0; }
  // Bytes written on the current line so far.
  int column() const { return column_; }

 private:
  int column_ = 0;
};

}  // namespace korva
