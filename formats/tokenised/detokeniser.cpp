#include "formats/tokenised/detokeniser.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "formats/tokenised/protected_program.h"
#include "reading/interpreter/binary_float.h"
#include "reading/interpreter/token_tables.h"

namespace korva {
namespace {

constexpr unsigned char kLineEnd = 0x00;
constexpr unsigned char kQuote = '"';
constexpr unsigned char kColon = ':';
constexpr unsigned char kRem = 0x8F;
constexpr unsigned char kData = 0x84;
constexpr unsigned char kApostrophe = 0xD9;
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

[[noreturn]] void endsInsideLine(std::string_view bytes) {
  throw TokenisedError(static_cast<long>(bytes.size()),
                       "the file ends inside a line (no 00 byte ends it)");
}

// Bytes below 20h: the line end, the constants' lead bytes and the
// control characters that stand for themselves.
constexpr unsigned char kFirstPrintable = 0x20;

// The offset of the first byte below 20h (and, with StopAtQuote, of the
// first quote) from pos on, or the size when there is none. Strings and
// remarks are the longest runs of a program's code, so they are scanned
// eight bytes at a time where the byte order allows.
template <bool StopAtQuote>
size_t nextStop(std::string_view bytes, size_t pos) {
  if constexpr (std::endian::native == std::endian::little) {
    constexpr uint64_t kOnes = 0x0101010101010101u;
    constexpr uint64_t kHighs = 0x8080808080808080u;
    for (; pos + 8 <= bytes.size(); pos += 8) {
      uint64_t word;
      std::memcpy(&word, bytes.data() + pos, 8);
      // The lowest high bit set marks the first byte below 20h (or a
      // quote, in `quotes`); bits above it may be false marks.
      uint64_t found = (word - kOnes * kFirstPrintable) & ~word & kHighs;
      if constexpr (StopAtQuote) {
        const uint64_t quotes = word ^ (kOnes * kQuote);
        found |= (quotes - kOnes) & ~quotes & kHighs;
      }
      if (found != 0) return pos + static_cast<size_t>(std::countr_zero(found) / 8);
    }
  }
  for (; pos < bytes.size(); ++pos) {
    const unsigned char c = byteAt(bytes, pos);
    if ((StopAtQuote && c == kQuote) || c < kFirstPrintable) return pos;
  }
  return pos;
}

size_t quoteOrControl(std::string_view bytes, size_t pos) {
  return nextStop<true>(bytes, pos);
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

// The text being listed: a string grown ahead in large steps and written
// through a pointer, so that short pieces cost no size check each; cut to
// its length when taken.
class TextBuffer {
 public:
  explicit TextBuffer(size_t expected) : text_(expected, '\0') {}
  size_t size() const { return used_; }
  size_t spare() const { return text_.size() - used_; }
  // A place for at least n more bytes; advance() commits what was written.
  char* room(size_t n) {
    if (text_.size() - used_ < n) grow(n);
    return text_.data() + used_;
  }
  void advance(size_t n) { used_ += n; }
  [[gnu::always_inline]] void append(const char* bytes, size_t n) {
    std::memcpy(room(n), bytes, n);
    used_ += n;
  }
  void append(std::string_view bytes) { append(bytes.data(), bytes.size()); }
  void push(char c) {
    *room(1) = c;
    ++used_;
  }
  void popBack() { --used_; }
  std::string take() {
    text_.resize(used_);
    return std::move(text_);
  }

 private:
  [[gnu::noinline]] void grow(size_t n) { text_.resize(std::max(text_.size() * 2, used_ + n)); }

  std::string text_;
  size_t used_ = 0;
};

// What LIST last wrote, which decides whether it sets the next item apart
// with a blank: a keyword of letters is set apart from a name, a number
// or another keyword before it, and a name or number from a keyword.
enum Written : unsigned char {
  kOther = 0,     // anything else: nothing is set apart from it
  kNameLike = 1,  // a letter, digit or dot, or a number
  kWord = 2,      // a keyword of letters
};
constexpr unsigned char bit(Written w) {
  return static_cast<unsigned char>(1u << w);
}
constexpr unsigned char kAfterWord = bit(kWord);
constexpr unsigned char kAfterNameOrWord = bit(kNameLike) | bit(kWord);

// What a byte of a line body stands for when it needs no look at the
// bytes around it: a plain byte or a colon itself, a constant 0 to 10, a
// one-byte keyword. The text is padded so that it is always copied whole.
struct Expansion {
  std::array<char, 16> text{};
  unsigned char size = 0;
  unsigned char blankAfter = 0;  // bits of the Written before it that take a blank
  Written leaves = kOther;       // what it counts as for the item after it
  bool simple = false;           // false: the byte needs the lister's closer look
};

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

// LIST writes the text as it is stored, but for line 0, which loses one
// blank at its start (the tokeniser keeps the blank after the number 0).
size_t bodyStart(std::string_view bytes, const Line& line) {
  const size_t body = line.start + 4;
  const bool lost = line.number == 0 && body < bytes.size() && byteAt(bytes, body) == ' ';
  return lost ? body + 1 : body;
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

// The digits of `value` in the given base (capital letters above 9),
// written in place.
template <unsigned Base>
void appendNumber(TextBuffer& out, unsigned value) {
  size_t digits = 1;
  for (unsigned rest = value / Base; rest != 0; rest /= Base) ++digits;
  char* const at = out.room(digits);
  for (char* p = at + digits; p != at; value /= Base) *--p = "0123456789ABCDEF"[value % Base];
  out.advance(digits);
}

// "00" to "99", for writing decimals two digits at a time.
constexpr std::array<char, 200> digitPairs() {
  std::array<char, 200> pairs{};
  for (int i = 0; i < 100; ++i) {
    pairs[static_cast<size_t>(2 * i)] = static_cast<char>('0' + i / 10);
    pairs[static_cast<size_t>(2 * i + 1)] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}
constexpr std::array<char, 200> kDigitPairs = digitPairs();

// Line numbers and integer constants, the most frequent numbers of a listing.
size_t decimalDigits(unsigned value) {
  size_t digits = 1;
  for (; value >= 10000; value /= 10000) digits += 4;
  return digits + (value >= 10) + (value >= 100) + (value >= 1000);
}

// Line numbers and integer constants, the most frequent numbers of a listing.
void appendDecimal(TextBuffer& out, unsigned value) {
  const size_t digits = decimalDigits(value);
  char* p = out.room(digits) + digits;
  for (; value >= 100; value /= 100) {
    p -= 2;
    std::memcpy(p, &kDigitPairs[2 * (value % 100)], 2);
  }
  if (value >= 10)
    std::memcpy(p - 2, &kDigitPairs[2 * value], 2);
  else
    p[-1] = static_cast<char>('0' + value);
  out.advance(digits);
}

void appendSigned(TextBuffer& out, int value) {
  if (value < 0) out.push('-');
  appendDecimal(out, static_cast<unsigned>(value < 0 ? -value : value));
}

void appendFloat(TextBuffer& out, std::string_view bytes, Precision precision) {
  out.advance(writeFloatConstant(bytes, precision, out.room(kFloatTextMax)));
}

// Writes one constant; pos is its lead byte, the file holds all its bytes.
void appendConstant(TextBuffer& out, std::string_view bytes, size_t pos) {
  const unsigned char lead = byteAt(bytes, pos);
  switch (lead) {
    case 0x0B:
      out.append("&O");
      return appendNumber<8>(out, readWord(bytes, pos + 1));
    case 0x0C:
      out.append("&H");
      return appendNumber<16>(out, readWord(bytes, pos + 1));
    case 0x0E:
      return appendDecimal(out, readWord(bytes, pos + 1));
    case 0x0F:
      return appendDecimal(out, byteAt(bytes, pos + 1));
    case 0x1C:
      return appendSigned(out, static_cast<int16_t>(readWord(bytes, pos + 1)));
    case 0x1D:
      return appendFloat(out, bytes.substr(pos + 1, 4), Precision::Single);
    case 0x1F:
      return appendFloat(out, bytes.substr(pos + 1, 8), Precision::Double);
    default:
      return appendDecimal(out, lead - 0x11u);  // 11h-1Bh: 0 to 10
  }
}

bool isWord(std::string_view keyword) {
  return !keyword.empty() && keyword[0] >= 'A' && keyword[0] <= 'Z';
}

bool isNameByte(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.';
}

// One-byte tokens that LIST treats on their own.
constexpr unsigned char kElse = 0xA1;
constexpr unsigned char kUsr = 0xD0;
constexpr unsigned char kFn = 0xD1;

bool needsCloserLook(unsigned char token) {
  return isTokenPrefix(token) || token == kRem || token == kApostrophe || token == kData ||
         token == kElse || token == kWhile;
}

// A keyword of letters counts as one for the item after it, except FN and
// USR, whose name follows them, and TAB( and SPC(.
Written leavesAfter(std::string_view word, unsigned char token) {
  if (!isWord(word) || token == kFn || token == kUsr || word.back() == '(') return kOther;
  return kWord;
}

std::array<Expansion, 256> expansions() {
  std::array<Expansion, 256> table{};
  for (unsigned c = 0; c < 256; ++c) {
    Expansion& e = table[c];
    const auto byte = static_cast<unsigned char>(c);
    if (kPlain[c] || byte == kColon) {
      const bool name = isNameByte(byte);
      e = {{static_cast<char>(byte)},
           1,
           static_cast<unsigned char>(name ? kAfterWord : 0),
           name ? kNameLike : kOther,
           true};
    } else if (byte >= 0x11 && byte <= 0x1B) {  // the constants 0 to 10
      const unsigned value = byte - 0x11u;
      e = value < 10 ? Expansion{{static_cast<char>('0' + value)}, 1, kAfterWord, kNameLike, true}
                     : Expansion{{'1', '0'}, 2, kAfterWord, kNameLike, true};
    } else if (byte >= 0x80 && !needsCloserLook(byte)) {
      const std::string_view word = keywordOf(0, byte);
      if (word.empty() || word.size() > e.text.size()) continue;
      std::copy(word.begin(), word.end(), e.text.begin());
      e.size = static_cast<unsigned char>(word.size());
      e.blankAfter = isWord(word) ? kAfterNameOrWord : 0;
      e.leaves = leavesAfter(word, byte);
      e.simple = true;
    }
  }
  return table;
}

const std::array<Expansion, 256>& expansionTable() {
  static const std::array<Expansion, 256> table = expansions();
  return table;
}

// Lists the body of one line into `out`, item by item: a run of plain
// bytes and simple keywords, a string, a keyword (with the raw text of
// REM, ' and DATA), a constant. Strings and remarks are copied whole.
class BodyLister {
 public:
  BodyLister(std::string_view bytes, TextBuffer& out, Program& program)
      : bytes_(bytes), out_(out), program_(program), start_(out.size()) {}

  // Lists from pos to the line's 00 and gives the offset of that 00.
  size_t list(size_t pos) {
    for (;;) {
      pos = simpleRun(pos);
      if (pos >= bytes_.size()) endsInsideLine(bytes_);
      const unsigned char c = byteAt(bytes_, pos);
      if (c == kLineEnd) return pos;
      pos = item(pos, c);
    }
  }

 private:
  // Plain bytes, colons, the constants 0 to 10 and one-byte keywords, each
  // copied whole from the table without a branch for the space between
  // keywords; a colon stops the run only before the apostrophe it hides.
  size_t simpleRun(size_t pos) {
    for (;;) {
      // Each byte writes at most kMostPerByte, so the room is checked once
      // for as many bytes as it holds.
      out_.room(kMostPerByte * 64);
      const size_t stop = std::min(bytes_.size(), pos + out_.spare() / kMostPerByte);
      const size_t end = simpleBytes(pos, stop);
      if (end < stop || end == bytes_.size()) return end;
      pos = end;
    }
  }

  static constexpr size_t kMostPerByte = sizeof(Expansion::text) + 1;

  // simpleRun up to `stop` at most, with room for all those bytes.
  size_t simpleBytes(size_t pos, size_t stop) {
    const std::array<Expansion, 256>& table = expansionTable();
    Written written = written_;
    char* at = out_.room(0);
    for (; pos < stop; ++pos) {
      const unsigned char c = byteAt(bytes_, pos);
      const Expansion& e = table[c];
      if (!e.simple || (c == kColon && startsHiddenApostrophe(pos))) break;
      *at = ' ';
      const size_t space = (e.blankAfter >> written) & 1u;
      std::memcpy(at + space, e.text.data(), sizeof e.text);
      at += space + e.size;
      written = e.leaves;
    }
    out_.advance(static_cast<size_t>(at - out_.room(0)));
    written_ = written;
    return pos;
  }

  // Lists the item that starts at pos with byte c; gives the offset after it.
  size_t item(size_t pos, unsigned char c) {
    if (c >= 0x80) return keyword(pos);
    if (c == kColon) return keyword(pos + 2);  // the hidden colon before '
    if (c == kQuote) return quoted(pos);
    return constant(pos, c);
  }

  // A quoted string runs to its closing quote or, unclosed, to the line
  // end. LIST takes a constant's lead byte for a constant wherever it
  // stands, inside a string too, and lists the number it holds.
  size_t quoted(size_t pos) {
    copy(pos, pos + 1);
    written_ = kOther;
    for (pos += 1;;) {
      const size_t i = quoteOrControl(bytes_, pos);
      if (i == bytes_.size()) endsInsideLine(bytes_);
      const unsigned char c = byteAt(bytes_, i);
      if (c == kQuote || c == kLineEnd) {
        const size_t end = c == kQuote ? i + 1 : i;
        copy(pos, end);
        written_ = kOther;
        return end;
      }
      copy(pos, i);
      pos = constantSize(c) < 0 ? (copy(i, i + 1), i + 1) : constant(i, c);
    }
  }

  bool startsHiddenApostrophe(size_t pos) const {
    return pos + 2 < bytes_.size() && byteAt(bytes_, pos + 1) == kRem &&
           byteAt(bytes_, pos + 2) == kApostrophe;
  }

  size_t keyword(size_t pos) {
    const unsigned char lead = byteAt(bytes_, pos);
    const bool twoByte = isTokenPrefix(lead);
    if (twoByte && pos + 1 >= bytes_.size())
      throw TokenisedError(static_cast<long>(pos), "token cut short by the end of the file");
    const unsigned char code = twoByte ? byteAt(bytes_, pos + 1) : lead;
    const std::string_view word = keywordOf(twoByte ? lead : 0, code);
    if (word.empty()) unknownToken(pos, twoByte);
    if (lead == kRem || lead == kApostrophe) return rawText(pos, word, false);
    if (lead == kData) return rawText(pos, word, true);
    if (lead == kElse) {
      appendElse();
      return pos + 1;
    }
    appendKeyword(word, twoByte ? 0 : lead);
    if (twoByte) return pos + 2;
    // The tokeniser writes WHILE as WHILE + (B1h E9h); LIST shows only WHILE.
    const bool hiddenPlus =
        lead == kWhile && pos + 1 < bytes_.size() && byteAt(bytes_, pos + 1) == kPlus;
    return pos + (hiddenPlus ? 2 : 1);
  }

  [[noreturn]] void unknownToken(size_t pos, bool twoByte) const {
    const unsigned char lead = byteAt(bytes_, pos);
    const std::string name =
        twoByte ? hexByte(lead) + " " + hexByte(byteAt(bytes_, pos + 1)) : hexByte(lead);
    throw TokenisedError(static_cast<long>(pos), "token " + name + "h is not a keyword");
  }

  // REM, ' and DATA: the keyword and the bytes after its token as they
  // are, to the line end (DATA: to a colon outside quotes), but for the
  // constants LIST finds in them. A name's first letter right after REM or
  // DATA is set apart from it.
  size_t rawText(size_t pos, std::string_view word, bool data) {
    appendKeyword(word, 0);
    bool quoted = false;
    for (++pos;;) {
      const size_t i = data ? dataStop(pos, quoted) : remarkStop(pos);
      if (i == bytes_.size()) endsInsideLine(bytes_);
      if (i > pos && written_ == kWord && isNameByte(byteAt(bytes_, pos))) out_.push(' ');
      copy(pos, i);
      if (i > pos) written_ = isNameByte(byteAt(bytes_, i - 1)) ? kNameLike : kOther;
      const unsigned char c = byteAt(bytes_, i);
      if (c == kLineEnd || c == kColon) {
        written_ = kOther;
        return i;
      }
      pos = constant(i, c);
    }
  }

  // The line end or a constant's lead byte in a remark.
  size_t remarkStop(size_t pos) const {
    for (;; ++pos) {
      pos = nextStop<false>(bytes_, pos);
      if (pos == bytes_.size()) return pos;
      const unsigned char c = byteAt(bytes_, pos);
      if (c == kLineEnd || constantSize(c) >= 0) return pos;
    }
  }

  // The line end, a constant's lead byte or a colon outside quotes in DATA.
  size_t dataStop(size_t pos, bool& quoted) const {
    for (; pos < bytes_.size(); ++pos) {
      const unsigned char c = byteAt(bytes_, pos);
      if (c < kFirstPrintable && (c == kLineEnd || constantSize(c) >= 0)) return pos;
      if (c == kColon && !quoted) return pos;
      if (c == kQuote) quoted = !quoted;
    }
    return pos;
  }

  // A keyword of letters is set apart from a name, a number or a keyword
  // right before it.
  void appendKeyword(std::string_view word, unsigned char token) {
    if (isWord(word) && written_ != kOther) out_.push(' ');
    out_.append(word);
    written_ = leavesAfter(word, token);
  }

  // The tokeniser stores ELSE after a colon, and LIST takes back the last
  // character it wrote before ELSE, whatever it was; with nothing written
  // yet the E of ELSE is the one lost.
  void appendElse() {
    if (out_.size() == start_) {
      out_.append("LSE");
    } else {
      out_.popBack();
      if (written_ != kOther) out_.push(' ');
      out_.append("ELSE");
    }
    written_ = kWord;
  }

  // A number is set apart from a keyword of letters right before it.
  size_t constant(size_t pos, unsigned char lead) {
    const size_t end = pos + 1 + static_cast<size_t>(constantSize(lead));
    if (end > bytes_.size())
      throw TokenisedError(static_cast<long>(pos), "constant cut short by the end of the file");
    if (written_ == kWord) out_.push(' ');
    written_ = kNameLike;
    if (lead == 0x0D)
      program_.pointers.push_back({out_.size(), pos});
    else
      appendConstant(out_, bytes_, pos);
    return end;
  }

  void copy(size_t begin, size_t end) { out_.append(bytes_.data() + begin, end - begin); }

  std::string_view bytes_;
  TextBuffer& out_;
  Program& program_;
  size_t start_;              // where the body begins in out_
  Written written_ = kOther;  // what the last item listed counts as
};

// Lists one line and gives the offset of the 00 that ends it: the number,
// one blank (none before a tab) and the text.
size_t appendLine(TextBuffer& out, std::string_view bytes, Program& program, const Line& line) {
  appendDecimal(out, line.number);
  const size_t body = bodyStart(bytes, line);
  if (body >= bytes.size() || byteAt(bytes, body) != '\t') out.push(' ');
  const size_t end = BodyLister(bytes, out, program).list(body);
  out.append("\r\n");
  return end;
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
  TextBuffer out(bytes.size() + bytes.size() / 2 + 64);  // texts run about 1.2 times their file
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
  return withPointedLines(out.take(), bytes, program);
}

}  // namespace

TokenisedError::TokenisedError(long at, const std::string& what)
    : std::runtime_error("byte " + std::to_string(at) + ": " + what), offset(at) {}

const char* programFormName(ProgramForm form) {
  switch (form) {
    case ProgramForm::Tokenised:
      return "tokenised";
    case ProgramForm::Protected:
      return "protected";
    default:
      return "text";
  }
}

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
