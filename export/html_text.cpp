#include "export/html_text.h"

#include <charconv>
#include <cstdint>

#include "export/export_text.h"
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

// What stands in the page for a byte of UTF-8 text: an entity for the five
// characters markup reads, the PC character for a control (which the page
// cannot hold as it is), nothing (the byte itself) for the rest.
const char* utf8Replacement(uint8_t code) {
  if (const char* entity = markupEntity(code)) return entity;
  if (code == '\t') return nullptr;
  return code < 0x20 || code == 0x7F ? pcCharToUtf8(code) : nullptr;
}

// The same for a byte of PC text, where a byte above 127 is its PC
// character too.
const char* pcReplacement(uint8_t code) {
  return code >= 0x80 ? pcCharToUtf8(code) : utf8Replacement(code);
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
void appendHtmlText(std::string& out, std::string_view text, TextCharset charset) {
  // Lambdas, not the functions themselves: each test is inlined in the loop.
  auto pc = [](uint8_t code) { return pcReplacement(code); };
  auto utf8 = [](uint8_t code) { return utf8Replacement(code); };
  if (charset == TextCharset::Pc) {
    appendReplaced(out, text, pc);
  } else if (isValidUtf8(text)) {
    appendReplaced(out, text, utf8);
  } else {
    std::string whole;
    appendWellFormedUtf8(whole, text);
    appendReplaced(out, whole, utf8);
  }
}

void appendHtmlFileName(std::string& out, std::string_view name) {
  appendHtmlText(out, fileNameText(name), TextCharset::Utf8);
}

void appendHtmlUtf8(std::string& out, std::string_view utf8) {
  appendReplaced(out, utf8, markupEntity);
}

void appendNumber(std::string& out, long number) {
  char digits[24];
  auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
  out.append(digits, static_cast<size_t>(end - digits));
}

}  // namespace korva
