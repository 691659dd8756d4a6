#include "faces/lsp/text_codec.h"

#include <cstdint>
#include <map>

#include "platform/devices/pc_charset.h"
#include "platform/devices/text_charset.h"

namespace korva::lsp {

namespace {

constexpr char kUnknown = '?';

// The PC code of each character of the set above 127, by code point.
const std::map<char32_t, char>& pcCodes() {
  static const std::map<char32_t, char> codes = [] {
    std::map<char32_t, char> m;
    for (int code = 128; code < 256; ++code) {
      std::string_view glyph = pcCharToUtf8(static_cast<uint8_t>(code));
      char32_t point = 0;
      auto b = static_cast<unsigned char>(glyph[0]);
      if (b >= 0xE0) {
        point = b & 0x0F;
      } else {
        point = b & 0x1F;
      }
      for (size_t i = 1; i < glyph.size(); ++i) point = (point << 6) | (glyph[i] & 0x3F);
      m.emplace(point, static_cast<char>(code));
    }
    return m;
  }();
  return codes;
}

// Bytes a UTF-8 sequence takes after its first byte; -1 for a byte that
// cannot start one.
int continuationBytes(unsigned char lead) {
  if (lead < 0x80) return 0;
  if (lead >= 0xC2 && lead < 0xE0) return 1;
  if (lead >= 0xE0 && lead < 0xF0) return 2;
  if (lead >= 0xF0 && lead < 0xF5) return 3;
  return -1;
}

}  // namespace

std::string utf8ToPc(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    auto lead = static_cast<unsigned char>(text[i]);
    int more = continuationBytes(lead);
    if (more == 0) {
      out += text[i++];
      continue;
    }
    bool whole = more > 0 && i + static_cast<size_t>(more) < text.size();
    for (int k = 1; whole && k <= more; ++k) {
      whole = (static_cast<unsigned char>(text[i + static_cast<size_t>(k)]) & 0xC0) == 0x80;
    }
    if (!whole) {
      out += kUnknown;
      ++i;
      continue;
    }
    char32_t point = lead & (0x3F >> more);
    for (int k = 1; k <= more; ++k)
      point = (point << 6) | (text[i + static_cast<size_t>(k)] & 0x3F);
    i += static_cast<size_t>(more) + 1;
    auto found = pcCodes().find(point);
    if (found != pcCodes().end()) {
      out += found->second;
    } else {
      out.append(point > 0xFFFF ? 2 : 1, kUnknown);
    }
  }
  return out;
}

std::string pcToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char c : bytes) {
    auto code = static_cast<uint8_t>(c);
    if (code < 128) {
      out += c;
    } else {
      out += pcCharToUtf8(code);
    }
  }
  return out;
}

std::vector<std::string> fileLinesAsPc(std::vector<std::string> lines) {
  if (textCharsetOf(lines) != TextCharset::Utf8) return lines;
  if (!lines.empty() && std::string_view(lines.front()).starts_with(kUtf8ByteOrderMark))
    lines.front().erase(0, kUtf8ByteOrderMark.size());
  for (std::string& line : lines) line = utf8ToPc(line);
  return lines;
}

std::vector<std::string> splitEditorLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\n' && text[i] != '\r') continue;
    lines.emplace_back(text.substr(start, i - start));
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  lines.emplace_back(text.substr(start));
  return lines;
}

}  // namespace korva::lsp
