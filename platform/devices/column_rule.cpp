/*
 * Passes bytes through and breaks full lines, with the count kept between calls.
 */
#include "platform/devices/column_rule.h"

namespace korva {

std::string ColumnRule::apply(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + 2 * (bytes.size() / kPrinterWidth + 1));
  for (char c : bytes) {
    out.push_back(c);
    // Must be read before the flag is updated, since it asks about the previous byte.
    bool lineFeedOfLineEnd = c == '\n' && afterCarriageReturn_;
    afterCarriageReturn_ = c == '\r';
    if (c == '\r' || lineFeedOfLineEnd) {
      column_ = 0;
      continue;
    }
    if (++column_ == kPrinterWidth) {
      out += "\r\n";
      column_ = 0;
    }
  }
  return out;
}

}  // namespace korva
