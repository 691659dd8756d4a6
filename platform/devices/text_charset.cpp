/*
 * Tells PC text from UTF-8 and converts or counts accordingly. Everything about UTF-8 rests on
 * utf8CharacterLength, which judges one character at the start of a text and gives 0 when there is
 * none; callers step by its result and treat a 0 as one stray byte or as proof that the text is
 * not UTF-8.
 */
#include "platform/devices/text_charset.h"

#include <algorithm>
#include <cstdint>

#include "platform/devices/pc_charset.h"

namespace korva {

namespace {

// The continuation bytes after a first byte and the range the first of
// them must fall in, which leaves out overlong forms, surrogates and codes
// above 10FFFFh; extra -1 for a byte that cannot begin a character.
struct Utf8Lead {
  int extra;
  uint8_t low;
  uint8_t high;
};

// E0 80 80 shows the use of the ranges: 80h is below A0h, so this overlong form fails at its
// second byte. C0h and C1h could only begin overlong forms and so begin nothing.
Utf8Lead utf8Lead(uint8_t lead) {
  if (lead < 0x80) return {0, 0, 0};
  if (lead >= 0xC2 && lead <= 0xDF) return {1, 0x80, 0xBF};
  if (lead == 0xE0) return {2, 0xA0, 0xBF};
  if (lead == 0xED) return {2, 0x80, 0x9F};
  if (lead >= 0xE1 && lead <= 0xEF) return {2, 0x80, 0xBF};
  if (lead == 0xF0) return {3, 0x90, 0xBF};
  if (lead >= 0xF1 && lead <= 0xF3) return {3, 0x80, 0xBF};
  if (lead == 0xF4) return {3, 0x80, 0x8F};
  return {-1, 0, 0};
}

bool hasHighByte(std::string_view text) {
  return std::any_of(text.begin(), text.end(),
                     [](char c) { return static_cast<uint8_t>(c) >= 0x80; });
}

}  // namespace

size_t utf8CharacterLength(std::string_view text) {
  if (text.empty()) return 0;
  const Utf8Lead lead = utf8Lead(static_cast<uint8_t>(text[0]));
  // The first byte counts too: E2 96 has 2 bytes where extra is 2, so the character is cut short.
  if (lead.extra < 0 || text.size() <= static_cast<size_t>(lead.extra)) return 0;
  for (int k = 1; k <= lead.extra; ++k) {
    const auto next = static_cast<uint8_t>(text[static_cast<size_t>(k)]);
    const uint8_t low = k == 1 ? lead.low : 0x80;
    const uint8_t high = k == 1 ? lead.high : 0xBF;
    if (next < low || next > high) return 0;
  }
  return static_cast<size_t>(lead.extra) + 1;
}

// ASCII, most of any program, is passed over a byte at a time.
bool isValidUtf8(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    if (static_cast<uint8_t>(text[i]) < 0x80) {
      ++i;
      continue;
    }
    const size_t length = utf8CharacterLength(text.substr(i));
    if (length == 0) return false;
    i += length;
  }
  return true;
}

void appendWellFormedUtf8(std::string& out, std::string_view text) {
  constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
  while (!text.empty()) {
    const size_t length = utf8CharacterLength(text);
    if (length == 0) {
      out += kReplacement;
      // Only one byte is dropped, so the search resumes at the very next one: a cut E2 96 becomes
      // two replacement characters.
      text.remove_prefix(1);
    } else {
      out.append(text.data(), length);
      text.remove_prefix(length);
    }
  }
}

namespace {

template <typename Lines>
TextCharset charsetOfLines(const Lines& lines) {
  bool high = false;
  for (std::string_view line : lines) {
    // Lines before the first high byte are ASCII and need no check. Each line is judged alone, so
    // a character split over two lines makes the text PC.
    if (!high && !hasHighByte(line)) continue;
    high = true;
    if (!isValidUtf8(line)) return TextCharset::Pc;
  }
  return high ? TextCharset::Utf8 : TextCharset::Pc;
}

}  // namespace

TextCharset textCharsetOf(const std::vector<std::string>& lines) {
  return charsetOfLines(lines);
}

TextCharset textCharsetOf(const std::vector<std::string_view>& lines) {
  return charsetOfLines(lines);
}

std::string wellFormedUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  appendWellFormedUtf8(out, text);
  return out;
}

std::string shownAsUtf8(std::string_view text, TextCharset charset) {
  return charset == TextCharset::Pc ? pcTextToUtf8(text) : wellFormedUtf8(text);
}

size_t characterCount(std::string_view text, TextCharset charset) {
  if (charset == TextCharset::Pc) return text.size();
  size_t count = 0;
  while (!text.empty()) {
    // At least 1, or a stray byte would keep the loop from ending; this also matches the one
    // replacement character it is shown as.
    text.remove_prefix(std::max<size_t>(1, utf8CharacterLength(text)));
    ++count;
  }
  return count;
}

std::string_view textCharsetName(TextCharset charset) {
  return charset == TextCharset::Utf8 ? "utf-8" : "pc";
}

}  // namespace korva
