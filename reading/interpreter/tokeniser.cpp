#include "reading/interpreter/tokeniser.h"

#include <cctype>

namespace korva {

// A first reading: the line's own number and the rest of the text as it is.
LineReading readLine(std::string_view line) {
  LineReading reading;
  size_t pos = 0;
  while (pos < line.size() && line[pos] == ' ') ++pos;
  const size_t digits = pos;
  while (pos < line.size() && std::isdigit(static_cast<unsigned char>(line[pos]))) {
    reading.number = reading.number * 10 + (line[pos] - '0');
    ++pos;
  }
  if (pos > digits) {
    reading.numbered = true;
    reading.numberColumn = static_cast<std::uint32_t>(digits + 1);
    reading.numberLength = static_cast<std::uint32_t>(pos - digits);
    if (pos < line.size() && line[pos] == ' ') ++pos;
  } else {
    pos = 0;
  }
  reading.stored = std::string(line.substr(pos));
  return reading;
}

}  // namespace korva
