#include "analyser/tokenised/detokeniser.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <utility>
#include <vector>

#include "analyser/tokenised/binary_float.h"
#include "analyser/tokenised/protected_program.h"
#include "analyser/tokenised/token_tables.h"

namespace korva {
namespace {

constexpr unsigned char kLineEnd = 0x00;
constexpr unsigned char kQuote = '"';
constexpr unsigned char kColon = ':';
constexpr unsigned char kRem = 0x8F;
constexpr unsigned char kData = 0x84;
constexpr unsigned char kApostrophe = 0xD9;
// The tokeniser writes WHILE as WHILE + (B1h E9h); LIST shows only WHILE.
constexpr unsigned char kWhile = 0xB1;
constexpr unsigned char kPlus = 0xE9;

unsigned char byteAt(std::string_view bytes, size_t pos) {
  return static_cast<unsigned char>(bytes[pos]);
}

unsigned readWord(std::string_view bytes, size_t pos) {
  return byteAt(bytes, pos) | (byteAt(bytes, pos + 1) << 8);
}

std::string hexByte(unsigned char byte) {
  char text[4];
  std::snprintf(text, sizeof text, "%02X", byte);
  return text;
}

// How many bytes follow a constant's lead byte, or -1 for no constant.
int constantSize(unsigned char lead) {
  switch (lead) {
    case 0x0B:  // octal
    case 0x0C:  // hexadecimal
    case 0x0D:  // line pointer
    case 0x0E:  // line number
    case 0x1C:  // two-byte integer
      return 2;
    case 0x0F:  // one-byte integer 10-255
      return 1;
    case 0x1D:  // single precision
      return 4;
    case 0x1F:  // double precision
      return 8;
    default:
      return lead >= 0x11 && lead <= 0x1B ? 0 : -1;
  }
}

enum class ItemKind { LineEnd, Text, Quoted, Remark, Data, Keyword, Constant };

// One piece of a line body: bytes [begin, end) of the file. A Remark or
// Data item starts at its keyword token and holds the raw text after it.
struct Item {
  ItemKind kind = ItemKind::Text;
  size_t begin = 0;
  size_t end = 0;
  std::string_view keyword;
};

[[noreturn]] void endsInsideLine(std::string_view bytes) {
  throw TokenisedError(static_cast<long>(bytes.size()),
                       "the file ends inside a line (no 00 byte ends it)");
}

size_t findLineEnd(std::string_view bytes, size_t pos) {
  const size_t end = bytes.find('\0', pos);
  if (end == std::string_view::npos) endsInsideLine(bytes);
  return end;
}

// A quoted string runs to its closing quote or, unclosed, to the line end.
Item quotedItem(std::string_view bytes, size_t pos) {
  const size_t close = bytes.find_first_of(std::string_view("\"\0", 2), pos + 1);
  if (close == std::string_view::npos) endsInsideLine(bytes);
  return {ItemKind::Quoted, pos, byteAt(bytes, close) == kQuote ? close + 1 : close, {}};
}

// DATA items stay as typed up to a colon outside quotes or the line end.
Item dataItem(std::string_view bytes, size_t pos) {
  bool quoted = false;
  for (size_t i = pos + 1; i < bytes.size(); ++i) {
    const unsigned char c = byteAt(bytes, i);
    if (c == kLineEnd || (c == kColon && !quoted)) return {ItemKind::Data, pos, i, "DATA"};
    if (c == kQuote) quoted = !quoted;
  }
  endsInsideLine(bytes);
}

Item keywordItem(std::string_view bytes, size_t pos) {
  const unsigned char lead = byteAt(bytes, pos);
  const bool twoByte = isTokenPrefix(lead);
  if (twoByte && pos + 1 >= bytes.size())
    throw TokenisedError(static_cast<long>(pos), "token cut short by the end of the file");
  const unsigned char prefix = twoByte ? lead : 0;
  const unsigned char code = twoByte ? byteAt(bytes, pos + 1) : lead;
  const std::string_view word = keywordOf(prefix, code);
  if (word.empty()) {
    const std::string name = twoByte ? hexByte(lead) + " " + hexByte(code) : hexByte(lead);
    throw TokenisedError(static_cast<long>(pos), "token " + name + "h is not a keyword");
  }
  if (lead == kRem || lead == kApostrophe)
    return {ItemKind::Remark, pos, findLineEnd(bytes, pos + 1), word};
  if (lead == kData) return dataItem(bytes, pos);
  size_t end = pos + (twoByte ? 2u : 1u);
  if (lead == kWhile && end < bytes.size() && byteAt(bytes, end) == kPlus) ++end;
  return {ItemKind::Keyword, pos, end, word};
}

Item constantItem(std::string_view bytes, size_t pos, int size) {
  const size_t end = pos + 1 + static_cast<size_t>(size);
  if (end > bytes.size())
    throw TokenisedError(static_cast<long>(pos), "constant cut short by the end of the file");
  return {ItemKind::Constant, pos, end, {}};
}

bool startsHiddenApostrophe(std::string_view bytes, size_t pos) {
  return pos + 2 < bytes.size() && byteAt(bytes, pos + 1) == kRem &&
         byteAt(bytes, pos + 2) == kApostrophe;
}

// Bytes that stand for themselves outside strings: not the line end, a
// quote, a colon, a token (80h and above) or a constant's lead byte.
constexpr std::array<bool, 256> plainBytes() {
  std::array<bool, 256> plain{};
  for (int c = 0; c < 0x80; ++c) plain[c] = c != kLineEnd && c != kQuote && c != kColon;
  for (int c = 0x0B; c <= 0x1F; ++c) plain[c] = c == 0x10 || c == 0x1E;
  return plain;
}
constexpr std::array<bool, 256> kPlain = plainBytes();

// Plain bytes (names, punctuation) in one run;
// a colon stands alone so that the hidden colon before ' can be seen.
Item textItem(std::string_view bytes, size_t pos) {
  size_t end = pos + 1;
  if (byteAt(bytes, pos) != kColon) {
    while (end < bytes.size() && kPlain[byteAt(bytes, end)]) ++end;
  }
  return {ItemKind::Text, pos, end, {}};
}

// The item at pos; throws on a token or constant the file cuts short.
Item nextItem(std::string_view bytes, size_t pos) {
  if (pos >= bytes.size()) endsInsideLine(bytes);
  const unsigned char c = byteAt(bytes, pos);
  if (c == kLineEnd) return {ItemKind::LineEnd, pos, pos + 1, {}};
  if (c == kQuote) return quotedItem(bytes, pos);
  if (c == kColon && startsHiddenApostrophe(bytes, pos)) return keywordItem(bytes, pos + 2);
  if (c >= 0x80) return keywordItem(bytes, pos);
  if (const int size = constantSize(c); size >= 0) return constantItem(bytes, pos, size);
  return textItem(bytes, pos);
}

struct Line {
  size_t start = 0;  // offset of the line's link
  unsigned number = 0;
};

// A line pointer waiting for its line: its place in the text and the file.
struct Pointer {
  size_t textPos = 0;
  size_t filePos = 0;
};

struct Program {
  std::vector<Line> lines;
  std::vector<Pointer> pointers;
  long base = 0;  // memory address of file offset 0, as the links give it
};

size_t bodyStart(std::string_view bytes, const Line& line) {
  const size_t body = line.start + 4;
  return body < bytes.size() && byteAt(bytes, body) == ' ' ? body + 1 : body;
}

// Links are memory addresses: the first line fixes where the program sat
// in memory. The interpreter rebuilds the links when it loads a program
// and finds each line by the 00 that ends the one before, so a link that
// is merely off (hand-made files have them, even past the end of the
// file) still lists. A link that points at its own line or before it
// cannot come from a save and marks a damaged file.
void checkLink(std::string_view bytes, const Program& program, size_t pos) {
  const long target = static_cast<long>(readWord(bytes, pos)) - program.base;
  if (target <= static_cast<long>(pos))
    throw TokenisedError(static_cast<long>(pos), "line link points backwards");
}

// A line pointer holds the memory address of a line (or of the byte
// before it, as the interpreter keeps them); it lists as that line's number.
std::string pointedLineNumber(std::string_view bytes, const Program& program, size_t pos) {
  const long target = static_cast<long>(readWord(bytes, pos + 1)) - program.base;
  const auto& lines = program.lines;
  for (const long start : {target, target + 1}) {
    const auto it = std::lower_bound(lines.begin(), lines.end(), start, [](const Line& l, long s) {
      return static_cast<long>(l.start) < s;
    });
    if (it != lines.end() && static_cast<long>(it->start) == start)
      return std::to_string(it->number);
  }
  throw TokenisedError(static_cast<long>(pos), "line pointer names no line of the program");
}

void appendWordText(std::string& out, std::string_view bytes, size_t pos, const char* format) {
  char text[16];
  const int size = std::snprintf(text, sizeof text, format, readWord(bytes, pos + 1));
  out.append(text, static_cast<size_t>(size));
}

void appendConstant(std::string& out, std::string_view bytes, size_t pos) {
  const unsigned char lead = byteAt(bytes, pos);
  switch (lead) {
    case 0x0B:
      return appendWordText(out, bytes, pos, "&O%o");
    case 0x0C:
      return appendWordText(out, bytes, pos, "&H%X");
    case 0x0E:
      return appendWordText(out, bytes, pos, "%u");
    case 0x0F:
      out += std::to_string(byteAt(bytes, pos + 1));
      return;
    case 0x1C:
      out += std::to_string(static_cast<int16_t>(readWord(bytes, pos + 1)));
      return;
    case 0x1D:
      out += floatConstantText(bytes.substr(pos + 1, 4), Precision::Single);
      return;
    case 0x1F:
      out += floatConstantText(bytes.substr(pos + 1, 8), Precision::Double);
      return;
    default:
      out += std::to_string(lead - 0x11);  // 11h-1Bh: 0 to 10
      return;
  }
}

bool isWord(std::string_view keyword) {
  return !keyword.empty() && keyword[0] >= 'A' && keyword[0] <= 'Z';
}

// The body of the line being listed: out from `start` on.
struct BodyText {
  std::string& out;
  size_t start = 0;
  bool afterWord = false;  // the last item was a keyword of letters
};

// The tokeniser stores ELSE after a colon, and LIST takes back the last
// character it wrote before ELSE, whatever it was; with nothing written
// yet the E of ELSE is the one lost.
void appendElse(BodyText& body) {
  if (body.out.size() == body.start) {
    body.out += "LSE";
  } else {
    body.out.pop_back();
    body.out += "ELSE";
  }
}

// Two keywords in a row are listed apart, except after FN and USR whose
// name follows them.
void appendKeyword(BodyText& body, std::string_view keyword) {
  if (keyword == "ELSE") {
    appendElse(body);
    body.afterWord = true;
    return;
  }
  if (body.afterWord && isWord(keyword)) body.out += ' ';
  body.out += keyword;
  body.afterWord = isWord(keyword) && keyword != "FN" && keyword != "USR";
}

void appendItem(BodyText& body, std::string_view bytes, Program& program, const Item& item) {
  switch (item.kind) {
    case ItemKind::Keyword:
      appendKeyword(body, item.keyword);
      return;
    case ItemKind::Remark:
    case ItemKind::Data:
      appendKeyword(body, item.keyword);
      body.out.append(bytes.substr(item.begin + 1, item.end - item.begin - 1));
      break;
    case ItemKind::Constant:
      if (byteAt(bytes, item.begin) == 0x0D)
        program.pointers.push_back({body.out.size(), item.begin});
      else
        appendConstant(body.out, bytes, item.begin);
      break;
    default:
      body.out.append(bytes.substr(item.begin, item.end - item.begin));
      break;
  }
  body.afterWord = false;
}

// Lists one line and gives the offset of the 00 that ends it.
size_t appendLine(std::string& out, std::string_view bytes, Program& program, const Line& line) {
  out += std::to_string(line.number);
  out += ' ';
  BodyText body{out, out.size()};
  size_t pos = bodyStart(bytes, line);
  for (;;) {
    const Item item = nextItem(bytes, pos);
    if (item.kind == ItemKind::LineEnd) break;
    appendItem(body, bytes, program, item);
    pos = item.end;
  }
  out += "\r\n";
  return pos;
}

// Line pointers can name lines further on, so they are filled in last.
std::string withPointedLines(std::string text, std::string_view bytes, const Program& program) {
  if (program.pointers.empty()) return text;
  std::string out;
  size_t copied = 0;
  for (const Pointer& pointer : program.pointers) {
    out.append(text, copied, pointer.textPos - copied);
    out += pointedLineNumber(bytes, program, pointer.filePos);
    copied = pointer.textPos;
  }
  out.append(text, copied);
  return out;
}

std::string listTokenised(std::string_view bytes) {
  Program program;
  std::string out;
  out.reserve(bytes.size() * 2);
  for (size_t pos = 1;;) {
    if (pos + 2 > bytes.size())
      throw TokenisedError(static_cast<long>(pos), "the file ends before the program's end marker");
    const unsigned link = readWord(bytes, pos);
    if (link == 0) break;
    if (pos + 4 > bytes.size())
      throw TokenisedError(static_cast<long>(pos), "the file ends inside a line header");
    const Line line{pos, readWord(bytes, pos + 2)};
    const size_t next = appendLine(out, bytes, program, line) + 1;
    if (program.lines.empty()) program.base = static_cast<long>(link) - static_cast<long>(next);
    checkLink(bytes, program, pos);
    program.lines.push_back(line);
    pos = next;
  }
  return withPointedLines(std::move(out), bytes, program);
}

}  // namespace

TokenisedError::TokenisedError(long at, const std::string& what)
    : std::runtime_error("byte " + std::to_string(at) + ": " + what), offset(at) {}

ProgramForm programForm(std::string_view bytes) {
  if (bytes.empty()) return ProgramForm::Text;
  switch (byteAt(bytes, 0)) {
    case 0xFF:
      return ProgramForm::Tokenised;
    case 0xFE:
      return ProgramForm::Protected;
    default:
      return ProgramForm::Text;
  }
}

std::string detokenise(std::string_view bytes) {
  switch (programForm(bytes)) {
    case ProgramForm::Tokenised:
      return listTokenised(bytes);
    case ProgramForm::Protected:
      return listTokenised(unprotect(bytes));
    default:
      throw TokenisedError(0,
                           "not a tokenised or protected program (first byte is not FFh or FEh)");
  }
}

}  // namespace korva
