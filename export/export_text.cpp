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
  return "variable";
}

std::string_view typeCodeName(int typeCode) {
  static constexpr std::string_view kNames[] = {"integer", "single",        "double",
                                                "string",  "reserved-word", "io-item"};
  if (typeCode < 1 || typeCode > 6) return "unknown";
  return kNames[typeCode - 1];
}

std::string pcHighToUnicode(std::string_view text) {
  std::string out;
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

namespace {
// The number of continuation bytes after `lead` and the allowed range of the
// first of them (which excludes overlong forms and surrogates); -1 for a
// byte that cannot begin a character.
struct Utf8Lead {
  int extra;
  uint8_t low;
  uint8_t high;
};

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
}  // namespace

bool isValidUtf8(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    Utf8Lead lead = utf8Lead(static_cast<uint8_t>(text[i]));
    if (lead.extra < 0 || text.size() - i <= static_cast<size_t>(lead.extra)) {
      if (lead.extra != 0) return false;
    }
    for (int k = 1; k <= lead.extra; ++k) {
      auto next = static_cast<uint8_t>(text[i + static_cast<size_t>(k)]);
      uint8_t low = k == 1 ? lead.low : 0x80;
      uint8_t high = k == 1 ? lead.high : 0xBF;
      if (next < low || next > high) return false;
    }
    i += static_cast<size_t>(lead.extra) + 1;
  }
  return true;
}

std::string fileNameText(std::string_view name) {
  return isValidUtf8(name) ? std::string(name) : pcHighToUnicode(name);
}

std::string_view trimmedName(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

}  // namespace korva
