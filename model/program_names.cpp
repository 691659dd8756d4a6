#include "model/program_names.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "reading/interpreter/keyword_tokens.h"

namespace korva {

namespace {

char upper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string upperText(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = upper(c);
  return out;
}

// Whether `text` is `word` (given in capitals) in any case.
bool sameUpper(std::string_view text, std::string_view word) {
  if (text.size() != word.size()) return false;
  for (size_t i = 0; i < text.size(); ++i)
    if (upper(text[i]) != word[i]) return false;
  return true;
}

// FNV-1a of the text in capitals.
std::uint64_t hashUpper(std::string_view text) {
  std::uint64_t h = 14695981039346656037ull;
  for (const char c : text) h = (h ^ static_cast<unsigned char>(upper(c))) * 1099511628211ull;
  return h;
}

size_t finalHash(std::uint64_t h) {
  return static_cast<size_t>(h ^ (h >> 29));
}

// Indices into a vector kept by its user, found by their hash in a table
// kept at most half full; `same` tells an index that matches from one that
// only shares the hash.
class HashIndex {
 public:
  static constexpr size_t kNone = static_cast<size_t>(-1);

  template <typename Same>
  size_t find(size_t hash, Same same) const {
    if (slots_.empty()) return kNone;
    const size_t mask = slots_.size() - 1;
    for (size_t at = hash & mask; slots_[at].index != kNone; at = (at + 1) & mask) {
      if (slots_[at].hash == hash && same(slots_[at].index)) return slots_[at].index;
    }
    return kNone;
  }

  void insert(size_t hash, size_t index) {
    if (2 * (count_ + 1) > slots_.size()) grow();
    place(hash, index);
    ++count_;
  }

 private:
  struct Slot {
    size_t hash = 0;
    size_t index = kNone;
  };

  void place(size_t hash, size_t index) {
    const size_t mask = slots_.size() - 1;
    size_t at = hash & mask;
    while (slots_[at].index != kNone) at = (at + 1) & mask;
    slots_[at] = {hash, index};
  }

  // Doubles the table and puts every index in again.
  void grow() {
    const std::vector<Slot> old = std::move(slots_);
    slots_.assign(std::max<size_t>(64, 2 * old.size()), Slot{});
    for (const Slot& slot : old) {
      if (slot.index != kNone) place(slot.hash, slot.index);
    }
  }

  std::vector<Slot> slots_;
  size_t count_ = 0;
};

int typeOfSign(char sign) {
  switch (sign) {
    case '%':
      return kTypeInteger;
    case '#':
      return kTypeDouble;
    case '$':
      return kTypeString;
    default:
      return kTypeSingle;
  }
}

const char* typeMark(int type) {
  switch (type) {
    case kTypeInteger:
      return " [I]";
    case kTypeDouble:
      return " [D]";
    case kTypeString:
      return " [$]";
    default:
      return "";
  }
}

// Words of statement syntax the interpreter reads as letters, not tokens,
// and the statements they belong to; `word` as written, in any case.
bool isSyntaxWord(std::string_view word, std::uint16_t statement, const KeywordTokens& k) {
  if (statement == k.open) {
    for (std::string_view w : {"AS", "OUTPUT", "APPEND", "RANDOM", "ACCESS", "SHARED", "LEN"})
      if (sameUpper(word, w)) return true;
    return false;
  }
  if (statement == k.field || statement == k.name) return sameUpper(word, "AS");
  if (statement == k.chain) return sameUpper(word, "ALL");
  if (statement == k.def) return sameUpper(word, "SEG");
  return statement == k.option && sameUpper(word, "BASE");
}

// The statements that name a file with a string right after their keyword.
bool namesFile(std::uint16_t t, const KeywordTokens& k) {
  return t == k.open || t == k.kill || t == k.name || t == k.load || t == k.save || t == k.merge ||
         t == k.chain || t == k.run || t == k.bload || t == k.bsave || t == k.files ||
         t == k.chdir || t == k.mkdir || t == k.rmdir;
}

class NameReader {
 public:
  explicit NameReader(ProgramModel& model) : model_(model), k_(keywordTokens()) {
    letterTypes_.fill(kTypeSingle);
  }

  void read() {
    countKeywords();
    for (std::uint32_t line : lineOrder()) readLine(line);
    finish();
  }

  // The uses of each keyword, counted first: a program uses a few keywords
  // tens of thousands of times, and their lists are then made at once.
  void countKeywords() {
    for (const auto& line : model_.code) {
      for (const auto& p : line.reading.pieces) {
        if (p.kind == PieceKind::Keyword) ++keywordUses_[slotOf(p.token)];
      }
    }
  }

 private:
  // DEFINT and the others act in the order the program's lines are read.
  std::vector<std::uint32_t> lineOrder() const {
    std::vector<std::uint32_t> order(model_.code.size());
    for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    return order;
  }

  // The text of a piece of the line being read.
  std::string_view text(const ModelCodeLine& /*line*/, const Piece& p) const {
    if (p.column < 1 || p.column - 1 > lineText_.size()) return {};
    return lineText_.substr(p.column - 1, p.length);
  }

  // Whether the piece, of the line being read, is the one character `c`.
  bool isChar(const ModelCodeLine& /*line*/, const Piece& p, char c) const {
    return p.length == 1 && (p.kind == PieceKind::Punctuation || p.kind == PieceKind::Keyword) &&
           p.column >= 1 && p.column <= lineText_.size() && lineText_[p.column - 1] == c;
  }

  // The one character of a punctuation or operator piece of the line
  // being read; 0 for any other piece.
  char charOf(const Piece& p) const {
    const bool one =
        p.length == 1 && (p.kind == PieceKind::Punctuation || p.kind == PieceKind::Keyword);
    return one && p.column >= 1 && p.column <= lineText_.size() ? lineText_[p.column - 1] : 0;
  }

  void readLine(std::uint32_t index) {
    const ModelCodeLine& line = model_.code[index];
    lineIndex_ = index;
    lineText_ = model_.lines[static_cast<size_t>(line.fileLine - 1)];
    const std::uint32_t first = model_.flow.lineStart[index];
    for (std::uint32_t j = 0; j < line.code.statements.size(); ++j) {
      readStatement(line, line.code.statements[j], first + j);
    }
  }

  void readStatement(const ModelCodeLine& line, const Statement& s, std::uint32_t id) {
    const auto& pieces = line.reading.pieces;
    const std::uint32_t end = s.firstPiece + s.pieceCount;
    int depth = 0;
    bool beforeEquals = true;
    bool afterAs = false;
    int namesAtTop = 0;
    bool lineInput = false;
    std::pair<size_t, size_t> lastTopName{kNoEntry, 0};  // entry, use
    for (std::uint32_t i = s.firstPiece; i < end; ++i) {
      const Piece& p = pieces[i];
      const Piece* before = i > s.firstPiece ? &pieces[i - 1] : nullptr;
      if (p.kind == PieceKind::Keyword) {
        keyword(line, p);
        if (p.token == k_.equals && depth == 0) beforeEquals = false;
        if (p.token == k_.input && before && before->kind == PieceKind::Keyword &&
            before->token == k_.line) {
          lineInput = true;
        }
        if (p.token == k_.fn && i + 1 < end && pieces[i + 1].kind == PieceKind::Name) {
          function(line, s, i, id);
          ++i;
        }
        continue;
      }
      const char c = charOf(p);
      if (c == '(' || c == '[') ++depth;
      if ((c == ')' || c == ']') && depth > 0) --depth;
      if (c == '#' && i + 1 < end && pieces[i + 1].kind == PieceKind::Number) {
        ioItem(line, "#" + std::string(text(line, pieces[i + 1])), p, pieces[i + 1], id);
        ++i;
        continue;
      }
      if (p.kind == PieceKind::String && before && before->kind == PieceKind::Keyword &&
          namesFile(before->token, k_) && i == s.firstPiece + 1 + (before->token == k_.merge)) {
        ioItem(line, std::string(text(line, p)), p, p, id);
        continue;
      }
      if (p.kind != PieceKind::Name) continue;
      const std::string_view word = text(line, p);
      if (isSyntaxWord(word, s.keyword, k_)) {
        reserved(line, upperText(word), p);
        afterAs = sameUpper(word, "AS");
        continue;
      }
      const bool array =
          i + 1 < end && (isChar(line, pieces[i + 1], '(') || isChar(line, pieces[i + 1], '['));
      NameUse use;
      use.place = placeOf(line, p);
      use.line = line.number;
      use.statement = id;
      // MID$(A$, ...) = gives A$ a value inside its brackets.
      const bool top = depth == 0 || (s.keyword == k_.mid && depth == 1 && namesAtTop == 0);
      const bool itemStart = !before || before->kind == PieceKind::Keyword ||
                             isChar(line, *before, ',') || isChar(line, *before, ';');
      use.assigned = top && assigns(s, lineInput, beforeEquals, afterAs, namesAtTop, itemStart);
      use.declared = top && (s.keyword == k_.dim || s.keyword == k_.common);
      afterAs = false;
      const size_t at = variable(word, p.sign, array, use, line, i, s.keyword == k_.dim && top);
      if (top) {
        ++namesAtTop;
        lastTopName = {at, entries_[at].uses.size() - 1};
      }
    }
    // Graphics GET (x1,y1)-(x2,y2),A fills the array named last.
    if (s.keyword == k_.get && s.pieceCount > 1 && isChar(line, pieces[s.firstPiece + 1], '(') &&
        lastTopName.first != kNoEntry) {
      entries_[lastTopName.first].uses[lastTopName.second].assigned = true;
    }
    if (s.keyword == k_.defint || s.keyword == k_.defsng || s.keyword == k_.defdbl ||
        s.keyword == k_.defstr) {
      letterRanges(line, s);
    }
  }

  // Whether the name starting an item at the top of statement `s` gets a value.
  bool assigns(const Statement& s, bool lineInput, bool beforeEquals, bool afterAs, int namesAtTop,
               bool itemStart) const {
    const std::uint16_t t = s.keyword;
    if (t == 0 || t == k_.let || t == k_.lset || t == k_.rset || t == k_.mid) {
      return beforeEquals && namesAtTop == 0;
    }
    if (t == k_.for_) return namesAtTop == 0;
    if (t == k_.input || t == k_.read || t == k_.swap || t == k_.common || t == k_.next ||
        (t == k_.line && lineInput)) {
      return itemStart;
    }
    if (t == k_.field) return afterAs;
    return false;
  }

  SourcePlace placeOf(const ModelCodeLine& line, const Piece& p) const {
    return {line.fileLine, static_cast<long>(p.column), static_cast<int>(p.length)};
  }

  static constexpr size_t kNoEntry = static_cast<size_t>(-1);

  // The entry of `key`, made when new. The entries are found by the hash
  // of their text in a table kept at most half full.
  size_t entry(const std::string& key, NameCategory category, int type) {
    const size_t hash = finalHash(hashOf(key));
    const size_t found = entryIndex_.find(hash, [&](size_t i) { return entries_[i].text == key; });
    if (found != HashIndex::kNone) return found;
    ModelName n;
    n.text = key;
    n.category = category;
    n.typeCode = type;
    entries_.push_back(std::move(n));
    entryIndex_.insert(hash, entries_.size() - 1);
    return entries_.size() - 1;
  }

  static std::uint64_t hashOf(std::string_view text) {
    std::uint64_t h = 14695981039346656037ull;  // FNV-1a
    for (const char c : text) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return h;
  }

  void addUse(size_t at, const NameUse& use) {
    ModelName& n = entries_[at];
    n.uses.push_back(use);
    addLine(n, use.line);
  }

  static void addLine(ModelName& n, long line) {
    if (n.statements.empty() || n.statements.back() != line) n.statements.push_back(line);
  }

  // A reserved word keeps only its pieces: a program has tens of thousands
  // of them, and nothing assigns or declares a keyword.
  void addReserved(size_t at, const ModelCodeLine& line, const Piece& p) {
    ModelName& n = entries_[at];
    n.pieces.push_back({lineIndex_, static_cast<std::uint32_t>(&p - model_.store.pieces.data())});
    addLine(n, line.number);
  }

  NameUse useAt(const ModelCodeLine& line, const Piece& p, std::uint32_t id) const {
    NameUse use;
    use.place = placeOf(line, p);
    use.line = line.number;
    use.statement = id;
    return use;
  }

  // A keyword's place; the operators stored as tokens (+ = <) are no names.
  void keyword(const ModelCodeLine& line, const Piece& p) {
    size_t& at = keywordEntry_[slotOf(p.token)];
    if (at == kUnseen) {
      std::string_view word = tokenText(p.token);
      if (word.empty() || !(word[0] >= 'A' && word[0] <= 'Z')) {
        at = kNoEntry;
        return;
      }
      at = entry(std::string(word), NameCategory::ReservedWord, kTypeReservedWord);
      entries_[at].pieces.reserve(keywordUses_[slotOf(p.token)]);
      entries_[at].statements.reserve(keywordUses_[slotOf(p.token)]);
    }
    if (at != kNoEntry) addReserved(at, line, p);
  }

  void reserved(const ModelCodeLine& line, const std::string& word, const Piece& p) {
    addReserved(entry(word, NameCategory::ReservedWord, kTypeReservedWord), line, p);
  }

  void ioItem(const ModelCodeLine& line, const std::string& item, const Piece& first,
              const Piece& last, std::uint32_t id) {
    std::string key = upperText(item);
    if (key.size() >= 2 && key.front() == '"' && key.back() != '"') key += '"';
    NameUse use = useAt(line, first, id);
    use.place.length = static_cast<int>(last.column + last.length - first.column);
    addUse(entry(key, NameCategory::IoItem, kTypeIoItem), use);
  }

  size_t variable(std::string_view written, char sign, bool array, const NameUse& use,
                  const ModelCodeLine& line, std::uint32_t piece, bool dim) {
    const char letter = written.empty() ? 'A' : upper(written[0]);
    const int type = sign != 0 ? typeOfSign(sign)
                     : (letter >= 'A' && letter <= 'Z')
                         ? letterTypes_[static_cast<size_t>(letter - 'A')]
                         : kTypeSingle;
    const size_t at = variableEntry(written, sign, array, type);
    ModelName& n = entries_[at];
    n.array = array;
    if (dim && array && n.dimensions.empty()) n.dimensions = subscripts(line, piece + 1);
    addUse(at, use);
    return at;
  }

  // The entry of a variable, found by its spelling: most uses repeat one
  // seen before, and only a new one builds the entry's text.
  size_t variableEntry(std::string_view written, char sign, bool array, int type) {
    std::uint64_t h = hashUpper(written);
    h = (h ^ static_cast<unsigned char>(sign)) * 1099511628211ull;
    h = (h ^ static_cast<unsigned>(type << 1 | (array ? 1 : 0))) * 1099511628211ull;
    const size_t hash = finalHash(h);
    const size_t found = spellingIndex_.find(hash, [&](size_t i) {
      const Spelling& known = spellings_[i];
      return known.sign == sign && known.array == array && known.type == type &&
             sameUpper(written, known.word);
    });
    if (found != HashIndex::kNone) return spellings_[found].entry;
    std::string key = upperText(written);
    if (sign != 0 && (key.empty() || key.back() != sign)) key += sign;
    if (array) key += "()";
    if (sign == 0 && type != kTypeSingle) key += typeMark(type);
    const size_t at = entry(key, NameCategory::Variable, type);
    spellings_.push_back({upperText(written), sign, array, type, at});
    spellingIndex_.insert(hash, spellings_.size() - 1);
    return at;
  }

  // The text of the subscripts from the bracket at `open` to its match.
  std::string subscripts(const ModelCodeLine& line, std::uint32_t open) const {
    const auto& pieces = line.reading.pieces;
    int depth = 0;
    for (std::uint32_t i = open; i < pieces.size(); ++i) {
      if (isChar(line, pieces[i], '(') || isChar(line, pieces[i], '[')) ++depth;
      if ((isChar(line, pieces[i], ')') || isChar(line, pieces[i], ']')) && --depth == 0) {
        const std::string_view t = model_.lines[static_cast<size_t>(line.fileLine - 1)];
        const size_t from = pieces[open].column - 1;
        const size_t to = pieces[i].column - 1 + pieces[i].length;
        return upperText(std::string_view(t).substr(from, to - from));
      }
    }
    return {};
  }

  // FN and the name after it: a call, or the definition in DEF FN.
  void function(const ModelCodeLine& line, const Statement& s, std::uint32_t fnPiece,
                std::uint32_t id) {
    const std::uint32_t namePiece = fnPiece + 1;
    const Piece& fn = line.reading.pieces[fnPiece];
    const Piece& p = line.reading.pieces[namePiece];
    std::string key = "FN" + upperText(text(line, p));
    if (p.sign != 0 && key.back() != p.sign) key += p.sign;
    NameUse use = useAt(line, fn, id);
    use.place.length = static_cast<int>(p.column + p.length - fn.column);
    const bool definition = s.keyword == k_.def && namePiece == s.firstPiece + 2;
    use.declared = definition;
    addUse(entry(key, NameCategory::Variable, typeOfSign(p.sign)), use);
    if (!definition) return;
    ModelFunction f;
    f.name = key;
    f.place = use.place;
    f.line = line.number;
    f.statement = id;
    const auto& pieces = line.reading.pieces;
    for (std::uint32_t i = namePiece + 1; i < s.firstPiece + s.pieceCount; ++i) {
      if (pieces[i].kind == PieceKind::Keyword && pieces[i].token == k_.equals) break;
      if (pieces[i].kind == PieceKind::Name)
        f.parameters.push_back(upperText(text(line, pieces[i])));
    }
    model_.functions.push_back(std::move(f));
  }

  // DEFINT A-C, X: the letters that take the statement's type.
  void letterRanges(const ModelCodeLine& line, const Statement& s) {
    const int type = s.keyword == k_.defint   ? kTypeInteger
                     : s.keyword == k_.defdbl ? kTypeDouble
                     : s.keyword == k_.defstr ? kTypeString
                                              : kTypeSingle;
    const auto& pieces = line.reading.pieces;
    char from = 0;
    bool range = false;
    for (std::uint32_t i = s.firstPiece + 1; i < s.firstPiece + s.pieceCount; ++i) {
      std::string_view t = text(line, pieces[i]);
      if (pieces[i].kind == PieceKind::Name && !t.empty()) {
        const char letter = upper(t[0]);
        if (letter < 'A' || letter > 'Z') continue;
        if (range && from != 0) {
          for (char c = from; c <= letter; ++c) letterTypes_[static_cast<size_t>(c - 'A')] = type;
        } else {
          letterTypes_[static_cast<size_t>(letter - 'A')] = type;
        }
        from = letter;
        range = false;
      } else if (t == "-") {
        range = true;
      }
    }
  }

  int sectionOf(NameCategory c) const {
    return c == NameCategory::ReservedWord ? 0 : c == NameCategory::Variable ? 1 : 2;
  }

  // The uses came in file order; each name's lines are sorted once.
  void finish() {
    for (ModelName& n : entries_) {
      // Lines mostly come in ascending order already.
      if (!std::is_sorted(n.statements.begin(), n.statements.end())) {
        std::sort(n.statements.begin(), n.statements.end());
      }
      n.statements.erase(std::unique(n.statements.begin(), n.statements.end()), n.statements.end());
      const size_t brackets = n.text.find("()");
      if (!n.dimensions.empty() && brackets != std::string::npos) {
        n.text = n.text.substr(0, brackets) + n.dimensions + n.text.substr(brackets + 2);
      }
    }
    std::vector<size_t> order(entries_.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [this](size_t x, size_t y) {
      const ModelName& a = entries_[x];
      const ModelName& b = entries_[y];
      if (sectionOf(a.category) != sectionOf(b.category)) {
        return sectionOf(a.category) < sectionOf(b.category);
      }
      return a.text < b.text;
    });
    model_.names.reserve(order.size());
    for (size_t i : order) model_.names.push_back(std::move(entries_[i]));
  }

  ProgramModel& model_;
  const KeywordTokens& k_;
  std::array<int, 26> letterTypes_{};
  std::vector<ModelName> entries_;
  HashIndex entryIndex_;  // entries_ by their text
  // A variable as written: its name in capitals, its sign, whether an
  // array, its type; and its entry.
  struct Spelling {
    std::string word;
    char sign = 0;
    bool array = false;
    int type = 0;
    size_t entry = 0;
  };
  std::vector<Spelling> spellings_;
  HashIndex spellingIndex_;
  // By the slot of a token: a one-byte token, or one of the three prefixes' 256.
  static constexpr size_t kTokenSlots = 4 * 256;
  static size_t slotOf(std::uint16_t token) {
    const unsigned prefix = token >> 8;
    return prefix < 0xFD ? (token & 0xFF) : (prefix - 0xFC) * 256 + (token & 0xFF);
  }
  // By the slot of a token: its entry, kNoEntry for an operator, or kUnseen.
  static constexpr size_t kUnseen = kNoEntry - 1;
  std::vector<size_t> keywordEntry_ = std::vector<size_t>(kTokenSlots, kUnseen);
  std::vector<std::uint32_t> keywordUses_ = std::vector<std::uint32_t>(kTokenSlots, 0);
  std::string_view lineText_;    // the text of the line being read
  std::uint32_t lineIndex_ = 0;  // and its index in the code lines
};

}  // namespace

void readNames(ProgramModel& model) {
  NameReader(model).read();
}

}  // namespace korva
