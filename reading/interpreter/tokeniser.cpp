#include "reading/interpreter/tokeniser.h"

#include <algorithm>
#include <array>
#include <utility>

#include "reading/interpreter/binary_float.h"
#include "reading/interpreter/token_tables.h"

namespace korva {
namespace {

constexpr char kTab = '\t';
constexpr char kLineFeed = '\n';

// Blanks the interpreter passes over inside numbers and between a keyword's
// parts: the blank, the tab and the line feed.
bool isBlank(char c) {
  return c == ' ' || c == kTab || c == kLineFeed;
}

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

bool isLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

char upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool isTypeSign(char c) {
  return c == '$' || c == '%' || c == '!' || c == '#';
}

// The constant lead bytes of the stored program.
constexpr char kOctal = 0x0B;
constexpr char kHex = 0x0C;
constexpr char kLineNumber = 0x0E;
constexpr char kByteInteger = 0x0F;
constexpr char kSmallZero = 0x11;
constexpr char kInteger = 0x1C;
constexpr char kSingle = 0x1D;
constexpr char kDouble = 0x1F;

// The largest line number a reference reads: one more digit would pass 65529.
constexpr long kLastBeforeOneMoreDigit = 6552;

// What may follow in place of a number, as the interpreter tracks it.
enum class Numbers { Constants, LineNumbers, InName };

// A number as the interpreter reads it: significant digits, where the
// point falls, the exponent, the type asked for.
struct NumberText {
  std::string digits;  // significant digits, no leading zeros
  int scale = 0;       // value = digits x 10^scale
  bool point = false;
  char exponentLetter = 0;  // 'E' or 'D'
  char sign = 0;            // '%' '!' '#' typed after it
  size_t end = 0;           // offset after the number's last character
};

// What a character starts outside strings, remarks and DATA, looked up at
// once rather than asked of each kind in turn.
enum class Starts : std::uint8_t {
  Other,
  Quote,
  Blank,
  UpperHalf,
  Print,
  Word,
  Number,
  Operator,
  Based
};

Starts startsOf(char c) {
  if (c == '"') return Starts::Quote;
  if (c == ' ') return Starts::Blank;
  if (static_cast<unsigned char>(c) >= 0x80) return Starts::UpperHalf;
  if (c == '?') return Starts::Print;
  if (isLetter(c)) return Starts::Word;
  if (isDigit(c) || c == '.') return Starts::Number;
  if (operatorToken(c) != 0) return Starts::Operator;
  if (c == '&') return Starts::Based;
  return Starts::Other;
}

// By the character's byte.
const std::array<Starts, 256>& startsTable() {
  static const std::array<Starts, 256> table = [] {
    std::array<Starts, 256> t{};
    for (size_t i = 0; i < t.size(); ++i) t[i] = startsOf(static_cast<char>(i));
    return t;
  }();
  return table;
}

// Writes a line's stored bytes or pieces by index over the elements of a
// container, which is made larger when they run out: a line writes
// hundreds, push_back is not inlined, and room kept from line to line is
// not cleared again for every line.
template <typename Container>
class RoomWriter {
 public:
  using Value = typename Container::value_type;

  // Writes from `start` on; `room` is what most lines need; a writer that
  // does not keep what it is given writes nothing.
  RoomWriter(Container& out, size_t start, size_t room, bool keep = true)
      : out_(out), keep_(keep), start_(start), size_(start) {
    if (keep_ && out_.size() < start + room) out_.resize(start + room);
  }

  bool keeps() const { return keep_; }

  void put(Value v) {
    if (!keep_) return;
    if (size_ == out_.size()) grow();
    out_[size_++] = v;
  }

  void put(std::string_view values) {
    if (!keep_) return;
    while (size_ + values.size() > out_.size()) grow();
    std::copy(values.begin(), values.end(), out_.begin() + static_cast<std::ptrdiff_t>(size_));
    size_ += values.size();
  }

  size_t written() const { return size_ - start_; }

 private:
  // Out of line, so that put stays small enough to be inlined. Doubles the
  // room of this line, not what came before it.
  [[gnu::noinline]] void grow() { out_.resize(out_.size() + (out_.size() - start_) + 16); }

  Container& out_;
  bool keep_;
  size_t start_;
  size_t size_;
};

class Cruncher {
 public:
  // Writes the stored bytes over `stored` and the pieces into `pieces`
  // from `firstPiece` on.
  Cruncher(std::string_view line, size_t start, std::string& stored, std::vector<Piece>& pieces,
           size_t firstPiece, bool storeBytes)
      : line_(line),
        pos_(start),
        // About one stored byte for every character, one piece for every three.
        out_(stored, 0, line.size() + 8, storeBytes),
        pieces_(pieces, firstPiece, line.size() / 3 + 8) {}

  // The number of stored bytes and of pieces written.
  std::pair<size_t, size_t> run() {
    while (pos_ < line_.size()) step();
    return {out_.written(), pieces_.written()};
  }

 private:
  void step() {
    if (inData_) return dataText();
    const char c = line_[pos_];
    switch (starts_[static_cast<unsigned char>(c)]) {
      case Starts::Quote:
        return string();
      case Starts::Blank:
        return blank();
      case Starts::UpperHalf:
        ++pos_;  // a character of the upper half outside strings is dropped
        return;
      case Starts::Print:
        return keyword(token::kPrint, 1);
      case Starts::Word:
        return word();
      case Starts::Number:
        return number();
      case Starts::Operator:
        return operatorKeyword(operatorToken(c));
      case Starts::Based:
        return basedNumber();
      case Starts::Other:
        break;
    }
    other(c);
  }

  void blank() {
    out_.put(' ');
    ++pos_;
  }

  // A quoted string is stored as it is, to its closing quote or the line end.
  void string() {
    const size_t start = pos_;
    size_t end = line_.find('"', pos_ + 1);
    end = end == std::string_view::npos ? line_.size() : end + 1;
    out_.put(line_.substr(start, end - start));
    addPiece(PieceKind::String, start, end - start);
    pos_ = end;
  }

  // DATA items are stored as typed up to a colon outside quotes; their
  // text, without the blanks around it, is one piece.
  void dataText() {
    const size_t start = pos_;
    size_t end = pos_;
    for (bool quoted = false; end < line_.size() && (quoted || line_[end] != ':'); ++end)
      if (line_[end] == '"') quoted = !quoted;
    out_.put(line_.substr(start, end - start));
    size_t first = start;
    size_t last = end;
    while (first < last && line_[first] == ' ') ++first;
    while (last > first && line_[last - 1] == ' ') --last;
    if (last > first) addPiece(PieceKind::Data, first, last - first);
    inData_ = false;
    pos_ = end;
    if (pos_ < line_.size()) {
      numbers_ = Numbers::Constants;
      separator();
    }
  }

  void separator() {
    out_.put(':');
    addPiece(PieceKind::Separator, pos_, 1);
    ++pos_;
  }

  void word() {
    if (goWithBlanks()) return;
    const KeywordMatch match = keywordAt(line_.substr(pos_));
    if (match.token != 0) return keyword(match.token, match.length);
    name();
  }

  // GO TO and GO SUB with any blanks between their parts.
  bool goWithBlanks() {
    if (pos_ + 2 >= line_.size() || upper(line_[pos_]) != 'G' || upper(line_[pos_ + 1]) != 'O' ||
        !isBlank(line_[pos_ + 2]))
      return false;
    size_t at = pos_ + 2;
    while (at < line_.size() && isBlank(line_[at])) ++at;
    for (const auto& [rest, token] :
         {std::pair<std::string_view, std::uint16_t>{"TO", token::kGoto}, {"SUB", token::kGosub}}) {
      if (at + rest.size() > line_.size()) continue;
      bool same = true;
      for (size_t i = 0; i < rest.size(); ++i) same = same && upper(line_[at + i]) == rest[i];
      const size_t end = at + rest.size();
      if (!same || (end < line_.size() && continuesWord(line_[end]))) continue;
      keyword(token, end - pos_);
      return true;
    }
    return false;
  }

  // An operator keeps what a number after it is (so that ERL+20 and
  // (ERL+10)/2 hold line numbers), except after a name.
  void operatorKeyword(std::uint16_t token) {
    const Numbers before = numbers_ == Numbers::InName ? Numbers::Constants : numbers_;
    keyword(token, 1);
    numbers_ = before;
  }

  void keyword(std::uint16_t token, size_t length) {
    const size_t start = pos_;
    pos_ += length;
    if (token > 0xFF) {
      out_.put(static_cast<char>(token >> 8));
      out_.put(static_cast<char>(token & 0xFF));
      numbers_ = Numbers::Constants;
      addPiece(PieceKind::Keyword, start, length, token);
      return;
    }
    numbers_ = takesLineNumbers(token) ? Numbers::LineNumbers : Numbers::Constants;
    if (token == token::kElse) out_.put(':');
    if (token == token::kApostrophe) out_.put(":\x8F");
    out_.put(static_cast<char>(token));
    if (token == token::kWhile) out_.put(static_cast<char>(token::kPlus));
    addPiece(PieceKind::Keyword, start, length, token);
    if (token == token::kRem || token == token::kApostrophe) return remark();
    if (token == token::kData) inData_ = true;
  }

  // The rest of the line after REM or ' is stored as it is.
  void remark() {
    if (pos_ < line_.size()) {
      out_.put(line_.substr(pos_));
      addPiece(PieceKind::Remark, pos_, line_.size() - pos_);
    }
    pos_ = line_.size();
  }

  // A name: letters, digits and dots, stored in capitals; a type sign right
  // after it belongs to the piece (it is stored as itself).
  void name() {
    const size_t start = pos_;
    while (pos_ < line_.size() && continuesWord(line_[pos_])) ++pos_;
    for (size_t i = start; i < pos_; ++i) out_.put(upper(line_[i]));
    char sign = 0;
    if (pos_ < line_.size() && isTypeSign(line_[pos_])) {
      sign = line_[pos_];
      out_.put(sign);
      ++pos_;
    }
    addPiece(PieceKind::Name, start, pos_ - start, 0, sign);
    numbers_ = sign != 0 ? Numbers::Constants : Numbers::InName;
  }

  void number() {
    if (numbers_ == Numbers::InName) return digitsAsText();
    if (numbers_ == Numbers::LineNumbers) {
      if (line_[pos_] == '.') return other('.');
      return lineNumber();
    }
    constant();
  }

  // Digits after a name and a blank stay text, stored as typed: "AS 3" in
  // OPEN and FIELD, "X=A 1". They are still a number; a dot alone is not.
  void digitsAsText() {
    const size_t start = pos_;
    if (!isDigit(line_[pos_])) {
      out_.put(line_[pos_]);
      addPiece(PieceKind::Punctuation, pos_++, 1);
      return;
    }
    while (pos_ < line_.size() && (isDigit(line_[pos_]) || line_[pos_] == '.'))
      out_.put(line_[pos_++]);
    addPiece(PieceKind::Number, start, pos_ - start);
  }

  // The digits of a line number, blanks between them skipped; a digit that
  // would take it past 65529 starts another number.
  void lineNumber() {
    const size_t start = pos_;
    long value = 0;
    size_t end = pos_;
    for (size_t at = pos_; at < line_.size();) {
      if (isBlank(line_[at])) {
        ++at;
        continue;
      }
      if (!isDigit(line_[at]) || value > kLastBeforeOneMoreDigit) break;
      value = value * 10 + (line_[at] - '0');
      end = ++at;
    }
    // The loop stops at a digit only when the number is full.
    size_t next = end;
    while (next < line_.size() && isBlank(line_[next])) ++next;
    const bool goesOn = next < line_.size() && isDigit(line_[next]);
    out_.put(kLineNumber);
    appendWord(static_cast<unsigned>(value));
    addPiece(PieceKind::LineNumber, start, end - start, 0, goesOn ? kNumberGoesOn : 0,
             static_cast<std::uint32_t>(value));
    pos_ = end;
  }

  NumberText readNumber() const {
    NumberText n;
    size_t at = pos_;
    bool seenDigit = false;
    auto skipBlanks = [&] {
      while (at < line_.size() && isBlank(line_[at])) ++at;
    };
    for (;;) {
      skipBlanks();
      if (at >= line_.size()) break;
      const char c = line_[at];
      if (isDigit(c)) {
        if (!n.digits.empty() || c != '0') n.digits += c;
        if (n.point) --n.scale;
        seenDigit = true;
      } else if (c == '.' && !n.point) {
        n.point = true;
      } else {
        break;
      }
      n.end = ++at;
    }
    // Zeros after the point and before the first significant digit scale it.
    if (n.digits.empty()) n.scale = 0;
    // An exponent follows the digits right away, with at least one digit
    // of its own: "7 ELSE" is the number 7 and ELSE.
    if (n.end < line_.size() && seenDigit) {
      at = n.end;
      const char c = upper(line_[at]);
      size_t e = at + 1;
      int sign = 1;
      if (e < line_.size() && (line_[e] == '+' || line_[e] == '-'))
        sign = line_[e++] == '-' ? -1 : 1;
      if ((c == 'E' || c == 'D') && e < line_.size() && isDigit(line_[e])) {
        int exponent = 0;
        for (; e < line_.size() && isDigit(line_[e]); ++e)
          if (exponent < 1000) exponent = exponent * 10 + (line_[e] - '0');
        n.exponentLetter = c;
        n.scale += sign * exponent;
        n.end = e;
      } else if (c == '%' || c == '!' || c == '#') {
        n.sign = c;
        n.end = at + 1;
      }
    }
    return n;
  }

  void constant() {
    const size_t start = pos_;
    const NumberText n = readNumber();
    if (n.end == start) return other(line_[pos_]);  // a dot alone
    pos_ = n.end;
    addPiece(PieceKind::Number, start, n.end - start, 0, n.sign);
    if (!out_.keeps() || storeInteger(n)) return;
    const bool isDouble = n.exponentLetter == 'D' || n.sign == '#' ||
                          (n.exponentLetter == 0 && n.sign != '!' && n.digits.size() > 7);
    std::string bytes =
        binaryFloatBytes(n.digits, n.scale, isDouble ? Precision::Double : Precision::Single);
    if (bytes.empty()) bytes = binaryFloatBytes("17014118346046923", 22, Precision::Single);
    out_.put(isDouble ? kDouble : kSingle);
    out_.put(bytes);
  }

  // Whole numbers up to 32767 written without point or exponent are
  // integers, in the smallest of the three forms.
  bool storeInteger(const NumberText& n) {
    if (n.point || n.exponentLetter != 0 || n.sign == '!' || n.sign == '#' || n.digits.size() > 5)
      return false;
    long value = 0;
    for (const char d : n.digits) value = value * 10 + (d - '0');
    if (value > 32767) return false;
    if (value < 10) {
      out_.put(static_cast<char>(kSmallZero + value));
    } else if (value < 256) {
      out_.put(kByteInteger);
      out_.put(static_cast<char>(value));
    } else {
      out_.put(kInteger);
      appendWord(static_cast<unsigned>(value));
    }
    return true;
  }

  // &H and &O (or & alone) constants: 16 bits, stored with their base.
  void basedNumber() {
    const size_t start = pos_;
    size_t at = pos_ + 1;
    const bool hex = at < line_.size() && upper(line_[at]) == 'H';
    if (at < line_.size() && (hex || upper(line_[at]) == 'O')) ++at;
    unsigned value = 0;
    for (; at < line_.size(); ++at) {
      const char c = upper(line_[at]);
      unsigned digit = 0;
      if (isDigit(c) && (hex || c < '8'))
        digit = static_cast<unsigned>(c - '0');
      else if (hex && c >= 'A' && c <= 'F')
        digit = static_cast<unsigned>(c - 'A' + 10);
      else
        break;
      value = (value * (hex ? 16 : 8) + digit) & 0xFFFF;
    }
    out_.put(hex ? kHex : kOctal);
    appendWord(value);
    addPiece(PieceKind::Number, start, at - start);
    pos_ = at;
  }

  // Any other character is stored as itself (control characters other
  // than the tab and the line feed as a blank); after a name it ends the
  // name.
  void other(char c) {
    if (numbers_ == Numbers::InName) numbers_ = Numbers::Constants;
    if (c == ':') {
      numbers_ = Numbers::Constants;
      return separator();
    }
    const bool control = static_cast<unsigned char>(c) < 0x20 && c != kTab && c != kLineFeed;
    out_.put(control ? ' ' : c);
    if (!control && !isBlank(c)) addPiece(PieceKind::Punctuation, pos_, 1);
    ++pos_;
  }

  void appendWord(unsigned value) {
    out_.put(static_cast<char>(value & 0xFF));
    out_.put(static_cast<char>((value >> 8) & 0xFF));
  }

  void addPiece(PieceKind kind, size_t start, size_t length, std::uint16_t token = 0, char sign = 0,
                std::uint32_t value = 0) {
    Piece piece;
    piece.kind = kind;
    piece.token = token;
    piece.sign = sign;
    piece.column = static_cast<std::uint32_t>(start + 1);
    piece.length = static_cast<std::uint32_t>(length);
    piece.value = value;
    pieces_.put(piece);
  }

  const std::array<Starts, 256>& starts_ = startsTable();
  std::string_view line_;
  size_t pos_;
  RoomWriter<std::string> out_;
  RoomWriter<std::vector<Piece>> pieces_;
  Numbers numbers_ = Numbers::Constants;
  bool inData_ = false;
};

// The line's own number: digits after leading blanks (tabs too); a blank
// ends it, as in the interpreter's own saved programs ("3610 3610 INPUT" is
// line 3610 whose text starts with the number 3610). The text starts after
// the last digit and one blank after it.
size_t ownNumber(std::string_view line, LineReading& reading) {
  size_t at = 0;
  while (at < line.size() && isBlank(line[at])) ++at;
  if (at >= line.size() || !isDigit(line[at])) return 0;
  reading.numbered = true;
  reading.numberColumn = static_cast<std::uint32_t>(at + 1);
  size_t end = at;
  long number = 0;
  constexpr long kSaturated = 999'999'999;
  while (end < line.size() && isDigit(line[end])) {
    number = number < kSaturated / 10 ? number * 10 + (line[end] - '0') : kSaturated;
    ++end;
  }
  reading.number = number;
  reading.numberLength = static_cast<std::uint32_t>(end - at);
  // One blank after the number goes, but not after the number 0.
  return end < line.size() && line[end] == ' ' && number != 0 ? end + 1 : end;
}

// Reads the line's number into `reading`, which holds none yet, its
// stored bytes over `stored` and its pieces into `pieces` from `firstPiece`
// on; returns how many of each it wrote (no stored bytes unless
// `storeBytes`).
std::pair<size_t, size_t> readInto(std::string_view line, LineReading& reading, std::string& stored,
                                   std::vector<Piece>& pieces, size_t firstPiece, bool storeBytes) {
  // A 00 byte ends the line for the tokeniser, as it ends a stored one.
  line = line.substr(0, line.find('\0'));
  const size_t start = ownNumber(line, reading);
  return Cruncher(line, start, stored, pieces, firstPiece, storeBytes).run();
}

}  // namespace

LineReadingView viewOf(const LineReading& reading) {
  return {reading.numbered, reading.number, reading.numberColumn, reading.numberLength,
          reading.pieces};
}

LineReading readLine(std::string_view line) {
  LineReading reading;
  const auto [stored, pieces] = readInto(line, reading, reading.stored, reading.pieces, 0, true);
  reading.stored.resize(stored);
  reading.pieces.resize(pieces);
  return reading;
}

LineReading LineReader::read(std::string_view line) {
  scratch_.numbered = false;
  scratch_.number = 0;
  scratch_.numberColumn = scratch_.numberLength = 0;
  const bool keep = stored_ == StoredBytes::Kept;
  const auto [stored, pieces] = readInto(line, scratch_, scratch_.stored, scratch_.pieces, 0, keep);
  // Copies: their string and vector as long as their contents.
  LineReading reading;
  reading.numbered = scratch_.numbered;
  reading.number = scratch_.number;
  reading.numberColumn = scratch_.numberColumn;
  reading.numberLength = scratch_.numberLength;
  if (keep) reading.stored.assign(scratch_.stored, 0, stored);
  reading.pieces.assign(scratch_.pieces.begin(),
                        scratch_.pieces.begin() + static_cast<std::ptrdiff_t>(pieces));
  return reading;
}

LineReadingView LineReader::readAppending(std::string_view line, std::vector<Piece>& pieces) {
  // Read into the room kept, then copied: cheaper than making room in
  // `pieces`, which would be cleared first.
  LineReading head;
  const size_t written = readInto(line, head, scratch_.stored, scratch_.pieces, 0, false).second;
  const size_t first = pieces.size();
  pieces.insert(pieces.end(), scratch_.pieces.begin(),
                scratch_.pieces.begin() + static_cast<std::ptrdiff_t>(written));
  return {head.numbered, head.number, head.numberColumn, head.numberLength,
          std::span<const Piece>(pieces).subspan(first)};
}

}  // namespace korva
