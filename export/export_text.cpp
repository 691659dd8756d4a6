/*
 * Turns program text, file names and model codes into the words and Unicode text that exports
 * show. PC text is converted byte by byte, while UTF-8 text is kept apart from damaged bytes.
 */
#include "export/export_text.h"

#include <cstdint>

#include "platform/devices/pc_charset.h"

namespace korva {

std::string_view nameCategoryName(NameCategory category) {
  switch (category) {
    case NameCategory::ReservedWord:
      return "reserved-word";
    case NameCategory::Variable:
      return "variable";
    case NameCategory::IoItem:
      return "io-item";
  }
  // Reached only by a value outside the listed categories.
  return "variable";
}

std::string_view typeCodeName(int typeCode) {
  static constexpr std::string_view kNames[] = {"integer", "single",        "double",
                                                "string",  "reserved-word", "io-item"};
  // Codes start at 1 and the table at 0, so this test keeps the index within 0 to 5.
  if (typeCode < 1 || typeCode > 6) return "unknown";
  return kNames[typeCode - 1];
}

std::string pcHighToUnicode(std::string_view text) {
  std::string out;
  // The extra quarter is only an estimate; text with many high bytes makes the string grow
  // further.
  out.reserve(text.size() + text.size() / 4);
  for (char c : text) {
    auto code = static_cast<uint8_t>(c);
    if (code < 0x80) {
      out += c;
    } else {
      out += pcCharToUtf8(code);
    }
  }
  return out;
}

std::string unicodeText(std::string_view text, TextCharset charset) {
  if (charset == TextCharset::Pc) return pcHighToUnicode(text);
  std::string out;
  out.reserve(text.size());
  appendWellFormedUtf8(out, text);
  return out;
}

std::string fileNameText(std::string_view name) {
  // Validity is the only test, so a PC name whose bytes happen to form valid UTF-8 is kept
  // unchanged.
  return isValidUtf8(name) ? std::string(name) : pcHighToUnicode(name);
}

// The result is a view into `text` and lives no longer than it.
std::string_view trimmedName(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

}  // namespace korva
