#include "export/html_text.h"

#include <charconv>
#include <cstdint>

#include "platform/devices/pc_charset.h"

namespace korva {

namespace {

const char* markupEntity(uint8_t code) {
  switch (code) {
    case '&':
      return "&amp;";
    case '<':
      return "&lt;";
    case '>':
      return "&gt;";
    case '"':
      return "&quot;";
    case '\'':
      return "&#39;";
    default:
      return nullptr;
  }
}

// What stands in the page for a byte of PC text: an entity for the five
// characters markup reads, the Unicode form for a control or a byte above
// 127, nothing (the byte itself) for the rest.
const char* htmlReplacement(uint8_t code) {
  if (const char* entity = markupEntity(code)) return entity;
  if (code == '\t') return nullptr;
  return code >= 0x20 && code < 0x7F ? nullptr : pcCharToUtf8(code);
}

template <typename Replace>
void appendReplaced(std::string& out, std::string_view text, Replace replace) {
  size_t run = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char* replacement = replace(static_cast<uint8_t>(text[i]));
    if (replacement == nullptr) continue;
    out.append(text.data() + run, i - run);
    out += replacement;
    run = i + 1;
  }
  out.append(text.data() + run, text.size() - run);
}

}  // namespace

// Copies each run of plain bytes at once: most of a listing needs no change.
void appendHtmlText(std::string& out, std::string_view pcText) {
  appendReplaced(out, pcText, htmlReplacement);
}

void appendHtmlUtf8(std::string& out, std::string_view utf8) {
  appendReplaced(out, utf8, markupEntity);
}

void appendNumber(std::string& out, long number) {
  char digits[24];
  auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
  out.append(digits, end);
}

}  // namespace korva
