/*
 * Writes and reads back the comma-separated hand-off lines. formatHandOff builds all four lines in
 * memory and writeHandOff passes them on in order. Reading goes through one HandOffItemReader,
 * which keeps its line and position between calls, so the magic item has to be read before
 * readHandOffBody takes the rest from the same reader. Numbers are read as text items first and
 * then converted.
 */
#include "formats/xref/handoff_file.h"

#include <climits>

#include "platform/devices/basic_error.h"
#include "formats/xref/xref_constants.h"

namespace korva {

namespace {

// Nothing is escaped, so a double quote inside the text would end the item early when readText
// reads it back.
std::string quoted(const std::string& text) {
  return "\"" + text + "\"";
}

template <size_t N>
std::string numberLine(const std::array<int, N>& numbers) {
  std::string line;
  for (size_t i = 0; i < N; ++i) {
    if (i > 0) line += ',';
    line += std::to_string(numbers[i]);
  }
  return line;
}

// Signed decimal number at the start of the text (blanks first); anything
// else reads as 0. Saturates instead of overflowing.
int leadingNumber(const std::string& text) {
  size_t i = text.find_first_not_of(' ');
  if (i == std::string::npos) return 0;
  bool negative = false;
  if (text[i] == '+' || text[i] == '-') {
    negative = text[i] == '-';
    ++i;
  }
  long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > INT_MAX) value = INT_MAX;
  }
  return static_cast<int>(negative ? -value : value);
}

}  // namespace

std::string handOffFileName(long number) {
  // A negative number has a negative remainder, so -1 becomes 999; the result has one to three
  // digits, which keeps the zero padding count below from going negative.
  long last = number % 1000;
  if (last < 0) last += 1000;
  std::string digits = std::to_string(last);
  return "KO$VATEX." + std::string(3 - digits.size(), '0') + digits;
}

std::vector<std::string> formatHandOff(const HandOff& handOff) {
  std::string texts;
  for (size_t i = 0; i < handOff.texts.size(); ++i) {
    if (i > 0) texts += ',';
    texts += quoted(handOff.texts[i]);
  }
  return {quoted(kHandOffMagic), numberLine(handOff.selections), numberLine(handOff.options),
          texts};
}

void writeHandOff(TextWriter& writer, const HandOff& handOff) {
  for (const std::string& line : formatHandOff(handOff)) writer.writeLine(line);
}

void writeReturnFile(TextWriter& writer) {
  writer.writeLine(quoted(kHandOffMagic));
}

std::string HandOffItemReader::readText() {
  if (!haveLine_) {
    if (!reader_.readLine(line_)) throw BasicError(err::kInputPastEnd);
    pos_ = 0;
    haveLine_ = true;
  }
  while (pos_ < line_.size() && line_[pos_] == ' ') ++pos_;
  std::string item;
  if (pos_ < line_.size() && line_[pos_] == '"') {
    size_t close = line_.find('"', pos_ + 1);
    if (close == std::string::npos) {
      item = line_.substr(pos_ + 1);
      pos_ = line_.size();
    } else {
      item = line_.substr(pos_ + 1, close - pos_ - 1);
      pos_ = close + 1;
    }
  } else {
    size_t end = line_.find(',', pos_);
    if (end == std::string::npos) end = line_.size();
    item = line_.substr(pos_, end - pos_);
    size_t last = item.find_last_not_of(' ');
    item.erase(last == std::string::npos ? 0 : last + 1);
    pos_ = end;
  }
  // Pass over the rest of the item: up to and including the comma, or to
  // the line end, which ends the line as well.
  size_t comma = line_.find(',', pos_);
  // For "ab," the comma is found and pos_ moves to the line end with haveLine_ still true, so the
  // next call returns an empty item before a new line is fetched.
  if (comma == std::string::npos) {
    haveLine_ = false;
  } else {
    pos_ = comma + 1;
  }
  return item;
}

int HandOffItemReader::readNumber() {
  return leadingNumber(readText());
}

// The local reader takes a whole line with it, so anything after the first item on that line is
// lost to later reads.
std::string readFirstItem(TextReader& reader) {
  HandOffItemReader items(reader);
  return items.readText();
}

HandOff readHandOffBody(HandOffItemReader& items) {
  HandOff handOff;
  for (int& s : handOff.selections) s = items.readNumber();
  for (int& o : handOff.options) o = items.readNumber();
  for (std::string& t : handOff.texts) t = items.readText();
  return handOff;
}

}  // namespace korva
