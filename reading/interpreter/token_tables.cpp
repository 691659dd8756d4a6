/*
 * Translates between the interpreter's tokens and their keywords in both directions. Listing a
 * token is a plain index into one of four tables fixed at compile time. Finding a keyword in typed
 * text uses a second structure, built from those same tables on first use and grouped by the first
 * two characters, so that a word is compared with few candidates. A change to a word list
 * therefore changes both directions at once. Operator characters stay out of the search and have
 * their own switch, whose codes must agree with the one-byte table.
 */
#include "reading/interpreter/token_tables.h"

#include <algorithm>
#include <array>
#include <vector>

namespace korva {
namespace {

using Table = std::array<std::string_view, 128>;

// Each table is indexed by the token's last byte minus 80h.
constexpr Table oneByteTable() {
  Table t{};
  // The position is the code, so an empty string holds the place of a missing token and must not
  // be removed: GOTO is at index 9 and so is 89h.
  constexpr std::string_view words[] = {
      "",       "END",    "FOR",    "NEXT",      "DATA",   "INPUT",   "DIM",   "READ",  "LET",
      "GOTO",   "RUN",    "IF",     "RESTORE",   "GOSUB",  "RETURN",  "REM",   "STOP",  "PRINT",
      "CLEAR",  "LIST",   "NEW",    "ON",        "WAIT",   "DEF",     "POKE",  "CONT",  "",
      "",       "OUT",    "LPRINT", "LLIST",     "",       "WIDTH",   "ELSE",  "TRON",  "TROFF",
      "SWAP",   "ERASE",  "EDIT",   "ERROR",     "RESUME", "DELETE",  "AUTO",  "RENUM", "DEFSTR",
      "DEFINT", "DEFSNG", "DEFDBL", "LINE",      "WHILE",  "WEND",    "CALL",  "",      "",
      "",       "WRITE",  "OPTION", "RANDOMIZE", "OPEN",   "CLOSE",   "LOAD",  "MERGE", "SAVE",
      "COLOR",  "CLS",    "MOTOR",  "BSAVE",     "BLOAD",  "SOUND",   "BEEP",  "PSET",  "PRESET",
      "SCREEN", "KEY",    "LOCATE", "",          "TO",     "THEN",    "TAB(",  "STEP",  "USR",
      "FN",     "SPC(",   "NOT",    "ERL",       "ERR",    "STRING$", "USING", "INSTR", "'",
      "VARPTR", "CSRLIN", "POINT",  "OFF",       "INKEY$", "",        "",      "",      "",
      "",       "",       "",       ">",         "=",      "<",       "+",     "-",     "*",
      "/",      "^",      "AND",    "OR",        "XOR",    "EQV",     "IMP",   "MOD",   "\\"};
  for (size_t i = 0; i < std::size(words); ++i) t[i] = words[i];
  return t;
}

constexpr Table fdTable() {
  Table t{};
  constexpr std::string_view words[] = {"",     "CVI", "CVS", "CVD", "MKI$", "MKS$",
                                        "MKD$", "",    "",    "",    "",     "EXTERR"};
  for (size_t i = 0; i < std::size(words); ++i) t[i] = words[i];
  return t;
}

// FEh A4h is the sound statement of the home-computer models; the
// desktop interpreter lacks it, but programs written for those machines
// carry it and it lists as its keyword there.
constexpr Table feTable() {
  Table t{};
  // NOISE is at index 36, that is 24h, which gives the code A4h; addTable names this index too, so
  // the two must move together.
  constexpr std::string_view words[] = {
      "",        "FILES", "FIELD",  "SYSTEM", "NAME",    "LSET",  "RSET",  "KILL",  "PUT",
      "GET",     "RESET", "COMMON", "CHAIN",  "DATE$",   "TIME$", "PAINT", "COM",   "CIRCLE",
      "DRAW",    "PLAY",  "TIMER",  "ERDEV",  "IOCTL",   "CHDIR", "MKDIR", "RMDIR", "SHELL",
      "ENVIRON", "VIEW",  "WINDOW", "PMAP",   "PALETTE", "LCOPY", "CALLS", "",      "",
      "NOISE",   "PCOPY", "",       "LOCK",   "UNLOCK"};
  for (size_t i = 0; i < std::size(words); ++i) t[i] = words[i];
  return t;
}

constexpr Table ffTable() {
  Table t{};
  constexpr std::string_view words[] = {
      "",     "LEFT$", "RIGHT$", "MID$",  "SGN",    "INT",  "ABS",  "SQR",  "RND",  "SIN",
      "LOG",  "EXP",   "COS",    "TAN",   "ATN",    "FRE",  "INP",  "POS",  "LEN",  "STR$",
      "VAL",  "ASC",   "CHR$",   "PEEK",  "SPACE$", "OCT$", "HEX$", "LPOS", "CINT", "CSNG",
      "CDBL", "FIX",   "PEN",    "STICK", "STRIG",  "EOF",  "LOC",  "LOF"};
  for (size_t i = 0; i < std::size(words); ++i) t[i] = words[i];
  return t;
}

// As constexpr values these are worked out by the compiler, so a word list longer than 128 entries
// fails the build instead of writing past the table.
constexpr Table kOneByte = oneByteTable();
constexpr Table kFd = fdTable();
constexpr Table kFe = feTable();
constexpr Table kFf = ffTable();

// The keywords of one letter, longest first, so that the first that the
// text starts with is the longest.
struct Spelling {
  // Views a string literal of the tables, so copies of a Spelling stay valid for the whole run.
  std::string_view word;
  std::uint16_t token;
};
using Letters = std::array<std::vector<Spelling>, 26>;

void addTable(Letters& letters, const Table& table, std::uint16_t prefix) {
  for (size_t i = 1; i < table.size(); ++i) {
    // From FDh on, a byte is the prefix of a longer token and no one-byte token of its own.
    if (prefix == 0 && isTokenPrefix(static_cast<unsigned char>(0x80 + i))) break;
    const std::string_view word = table[i];
    // Skips gaps and the operators, which operatorToken finds; the index by letter below also
    // needs a capital A to Z.
    if (word.empty() || word[0] < 'A' || word[0] > 'Z') continue;
    // It is left out of the search only: FEh A4h still lists as NOISE, but NOISE typed in a
    // program is read as a name.
    if (prefix == 0xFE && i == 0x24) continue;  // the home computers' sound keyword
    letters[static_cast<size_t>(word[0] - 'A')].push_back(
        {word, static_cast<std::uint16_t>((prefix << 8) | (0x80 + i))});
  }
}

Letters spellings() {
  Letters letters;
  addTable(letters, kOneByte, 0);
  addTable(letters, kFd, 0xFD);
  addTable(letters, kFe, 0xFE);
  addTable(letters, kFf, 0xFF);
  // "GO TO" with one blank is in the interpreter's table beside GOTO.
  letters['G' - 'A'].push_back({"GO TO", token::kGoto});
  // Words of equal length keep their table order, which affects no match, as two different words
  // of one length cannot both start the same text.
  for (auto& list : letters)
    std::stable_sort(list.begin(), list.end(), [](const Spelling& a, const Spelling& b) {
      return a.word.size() > b.word.size();
    });
  return letters;
}

// The same spellings by their first two characters, each group longest
// first: a word is compared only with the keywords it could be. Every
// keyword has two characters at least.
struct Pairs {
  static constexpr size_t kSlots = 26 * 256;
  std::vector<Spelling> spellings;
  // The extra entry at the end lets slot i run from start[i] to start[i + 1] for the last slot
  // too; an empty slot has the two equal. Four tables of 128 words at most fit easily in 16 bits.
  std::array<std::uint16_t, kSlots + 1> start{};  // per slot, its first spelling
};

// `first` must be a capital letter; `second` may be any byte, and the cast keeps one from 80h up
// from becoming a negative offset. "TO" gives 19 * 256 + 79 = 4943.
size_t slotOf(char first, char second) {
  return static_cast<size_t>(first - 'A') * 256 + static_cast<unsigned char>(second);
}

Pairs pairs() {
  const Letters letters = spellings();
  std::array<std::vector<Spelling>, Pairs::kSlots> slots;
  for (const auto& list : letters) {
    // Appending in the order of the sorted letter lists keeps each slot longest first without
    // another sort.
    for (const Spelling& s : list) slots[slotOf(s.word[0], s.word[1])].push_back(s);
  }
  Pairs p;
  for (size_t i = 0; i < Pairs::kSlots; ++i) {
    p.start[i] = static_cast<std::uint16_t>(p.spellings.size());
    p.spellings.insert(p.spellings.end(), slots[i].begin(), slots[i].end());
  }
  p.start[Pairs::kSlots] = static_cast<std::uint16_t>(p.spellings.size());
  return p;
}

const Pairs& pairTables() {
  // Built by the first call and then only read; C++ makes this initialisation happen once even
  // when threads race to it.
  static const Pairs tables = pairs();
  return tables;
}

char upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Only the text is put in capitals, so `word` must already be in capitals.
bool startsWith(std::string_view text, std::string_view word) {
  if (text.size() < word.size()) return false;
  for (size_t i = 0; i < word.size(); ++i)
    if (upper(text[i]) != word[i]) return false;
  return true;
}

}  // namespace

std::string_view keywordOf(std::uint16_t token) {
  return keywordOf(static_cast<unsigned char>(token >> 8), static_cast<unsigned char>(token));
}

KeywordMatch keywordAt(std::string_view text) {
  // Both of the first two characters are needed to choose the slot.
  if (text.size() < 2) return {};
  const char first = upper(text[0]);
  if (first < 'A' || first > 'Z') return {};
  const Pairs& tables = pairTables();
  const size_t slot = slotOf(first, upper(text[1]));
  for (size_t i = tables.start[slot]; i < tables.start[slot + 1]; ++i) {
    const Spelling& s = tables.spellings[i];
    if (!startsWith(text, s.word)) continue;
    const bool free = s.word.back() == '(' || s.token == token::kFn || s.token == token::kUsr;
    // A word character after the keyword makes the whole word a name, as in PRINTER, and no
    // shorter keyword is tried. FNA and TAB(5 pass because their keywords are free of this check.
    if (!free && s.word.size() < text.size() && continuesWord(text[s.word.size()])) return {};
    return {s.token, s.word.size()};
  }
  return {};
}

// The tokeniser also uses the 0 to tell that a character is no operator.
std::uint16_t operatorToken(char c) {
  switch (c) {
    case '>':
      return 0xE6;
    case '=':
      return 0xE7;
    case '<':
      return 0xE8;
    case '+':
      return 0xE9;
    case '-':
      return 0xEA;
    case '*':
      return 0xEB;
    case '/':
      return 0xEC;
    case '^':
      return 0xED;
    case '\\':
      return 0xF4;
    case '\'':
      return token::kApostrophe;
    default:
      return 0;
  }
}

// The tokeniser asks this for one-byte tokens; a two-byte one such as CHAIN sets it to constants
// without asking. After a token listed here digits are stored as a line number, otherwise as a
// constant.
bool takesLineNumbers(std::uint16_t token) {
  switch (token) {
    case 0x8C:  // RESTORE
    case 0xAA:  // AUTO
    case 0xAB:  // RENUM
    case 0xA9:  // DELETE
    case 0xA6:  // EDIT
    case 0xA8:  // RESUME
    case 0xD4:  // ERL
    case token::kElse:
    case 0x8A:  // RUN
    case 0x93:  // LIST
    case 0x9E:  // LLIST
    case token::kGoto:
    case 0x8E:  // RETURN
    case 0xCD:  // THEN
    case token::kGosub:
      return true;
    default:
      return false;
  }
}

bool isTokenPrefix(unsigned char byte) {
  return byte >= 0xFD;
}

std::string_view keywordOf(unsigned char prefix, unsigned char code) {
  // Keeps the index within the 128 entries, whatever byte a stored program holds.
  if (code < 0x80) return {};
  const size_t index = code - 0x80;
  switch (prefix) {
    case 0:
      return isTokenPrefix(code) ? std::string_view{} : kOneByte[index];
    case 0xFD:
      return kFd[index];
    case 0xFE:
      return kFe[index];
    case 0xFF:
      return kFf[index];
    default:
      return {};
  }
}

}  // namespace korva
