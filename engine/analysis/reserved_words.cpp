/*
 * Holds the reserved words as a constant table and answers exact lookups through one hash index
 * shared by all tables. The index is built from the table on first use and gives entry numbers,
 * which are table positions counted from 1, with 0 for no match. A ReservedWordTable adds only its
 * level: findReservedWord asks the index first and then hides the entries that level 1 takes out.
 * The data and the index do not change after they are built.
 */
#include "engine/analysis/reserved_words.h"

namespace korva {

namespace {

// Short names keep a table row on one line. Attributes are bits and may be joined: S | P on LINE
// is 8 + 16 = 24.
constexpr unsigned R = kRemark;
constexpr unsigned C = kCommand;
constexpr unsigned N = kNumberList;
constexpr unsigned S = kSpecial;
constexpr unsigned P = kPhraseStart;
constexpr bool L1 = true;  // taken out at level 1

// Rows stand in ascending byte order with the fill blank counted, so "ERDEV " comes before
// "ERDEV$" (blank is 32, '$' is 36). A row's position is its entry number, so an insertion
// renumbers all rows after it. kReservedWordCount must change with the rows: one too many does not
// compile, and one too few leaves an empty text whose bytes the index would try to hash.
constexpr std::array<ReservedWord, kReservedWordCount> kWords{{
    {"ABS ", 0},
    {"AND ", 0},
    {"ASC ", 0},
    {"ATN ", 0},
    {"AUTO", C},
    {"BEEP", 0},
    {"BLOAD ", C},
    {"BSAVE ", C},
    {"CALL", 0},
    {"CDBL", 0},
    {"CHAIN ", S},
    {"CHDIR ", C, L1},
    {"CHR$", 0},
    {"CINT", 0},
    {"CIRCLE", 0},
    {"CLEAR ", 0},
    {"CLOSE ", 0},
    {"CLS ", 0},
    {"COLOR ", 0},
    {"COM ", 0},
    {"COMMON", S},
    {"CONT", 0},
    {"COS ", 0},
    {"CSNG", 0},
    {"CSRLIN", 0},
    {"CVD ", 0},
    {"CVI ", 0},
    {"CVS ", 0},
    {"DATA", S},
    {"DATE$ ", 0},
    {"DEF ", P},
    {"DEF FN", S},
    {"DEF SEG ", 0},
    {"DEF USR ", 0},
    {"DEFDBL", S},
    {"DEFINT", S},
    {"DEFSNG", S},
    {"DEFSTR", S},
    {"DELETE", C},
    {"DIM ", S},
    {"DRAW", 0},
    {"EDIT", C},
    {"ELSE", N},
    {"END ", 0},
    {"ENVIRON ", 0, L1},
    {"ENVIRON$", 0, L1},
    {"EOF ", 0},
    {"EQV ", 0},
    {"ERASE ", 0},
    {"ERDEV ", 0, L1},
    {"ERDEV$", 0, L1},
    {"ERL ", 0},
    {"ERR ", 0},
    {"ERROR ", 0},
    {"EXP ", 0},
    {"FIELD ", S},
    {"FILES ", C},
    {"FIX ", 0},
    {"FN", 0},
    {"FOR ", 0},
    {"FRE ", 0},
    {"GET ", 0},
    {"GOSUB ", N},
    {"GOTO", N},
    {"HEX$", 0},
    {"IF", 0},
    {"IMP ", 0},
    {"INKEY$", 0},
    {"INP ", 0},
    {"INPUT ", P},
    {"INPUT#", 0},
    {"INPUT$", 0},
    {"INSTR ", 0},
    {"INT ", 0},
    {"IOCTL ", 0, L1},
    {"IOCTL$", 0, L1},
    {"KEY ", P},
    {"KEY LIST", 0},
    {"KEY OFF ", 0},
    {"KEY ON", 0},
    {"KILL", C},
    {"LEFT$ ", 0},
    {"LEN ", 0},
    {"LET ", 0},
    {"LINE", S | P},
    {"LINE INPUT", P},
    {"LINE INPUT# ", 0},
    {"LIST", C},
    {"LLIST ", C},
    {"LOAD", C},
    {"LOC ", 0},
    {"LOCATE", 0},
    {"LOF ", 0},
    {"LOG ", 0},
    {"LPOS", 0},
    {"LPRINT", P},
    {"LPRINT USING", 0},
    {"LSET", 0},
    {"MERGE ", C},
    {"MID$", 0},
    {"MKD$", 0},
    {"MKDIR ", C, L1},
    {"MKI$", 0},
    {"MKS$", 0},
    {"MOD ", 0},
    {"MOTOR ", 0},
    {"NAME", C},
    {"NEW ", C},
    {"NEXT", 0},
    {"NOT ", 0},
    {"OCT$", 0},
    {"OFF ", 0},
    {"ON", P},
    {"ON COM", 0},
    {"ON ERROR", 0},
    {"ON KEY", 0},
    {"ON PEN", 0, L1},
    {"ON PLAY ", 0},
    {"ON STRIG", 0},
    {"ON TIMER", 0, L1},
    {"OPEN", S},
    {"OPTION", P},
    {"OPTION BASE ", 0},
    {"OR", 0},
    {"OUT ", 0},
    {"PAINT ", 0},
    {"PEEK", 0},
    {"PEN ", P},
    {"PEN OFF ", 0},
    {"PEN ON", 0},
    {"PEN STOP", 0},
    {"PLAY", S | P},
    {"PLAY OFF", 0, L1},
    {"PLAY ON ", 0, L1},
    {"PLAY STOP ", 0, L1},
    {"PMAP", 0, L1},
    {"POINT ", 0},
    {"POKE", 0},
    {"POS ", 0},
    {"PRESET", 0},
    {"PRINT ", P},
    {"PRINT USING ", 0},
    {"PRINT#", 0},
    {"PRINT# USING", 0},
    {"PSET", 0},
    {"PUT ", 0},
    {"RANDOMIZE ", 0},
    {"READ", 0},
    {"REM ", R},
    {"RENUM ", C},
    {"RESET ", 0},
    {"RESTORE ", N},
    {"RESUME", N | P},
    {"RESUME NEXT ", 0},
    {"RETURN", N},
    {"RIGHT$", 0},
    {"RMDIR ", C, L1},
    {"RND ", 0},
    {"RSET", 0},
    {"RUN ", C},
    {"SAVE", C},
    {"SCREEN", 0},
    {"SGN ", 0},
    {"SHELL ", 0, L1},
    {"SIN ", 0},
    {"SOUND ", 0},
    {"SPACE$", 0},
    {"SPC(", 0},
    {"SQR ", 0},
    {"STEP", 0},
    {"STICK ", 0},
    {"STOP", 0},
    {"STR$", 0},
    {"STRIG ", P},
    {"STRIG OFF ", 0},
    {"STRIG ON", 0},
    {"STRING$ ", 0},
    {"SWAP", 0},
    {"SYSTEM", 0},
    {"TAB(", 0},
    {"TAN ", 0},
    {"THEN", N},
    {"TIME$ ", 0},
    {"TIMER ", P, L1},
    {"TIMER OFF ", 0, L1},
    {"TIMER ON", 0, L1},
    {"TIMER STOP", 0, L1},
    {"TO", 0},
    {"TROFF ", 0},
    {"TRON", 0},
    {"USING ", 0},
    {"USR ", 0},
    {"VAL ", 0},
    {"VARPTR", 0},
    {"VARPTR$ ", 0},
    {"VIEW", 0, L1},
    {"WAIT", 0},
    {"WEND", 0},
    {"WHILE ", 0},
    {"WIDTH ", S},
    {"WINDOW", 0, L1},
    {"WRITE ", P},
    {"WRITE#", 0},
    {"XOR ", 0},
}};

}  // namespace

// An open-addressing index over the entry texts, built once: every lookup
// costs one hash and, almost always, at most one comparison. It gives the
// same answer as a binary search over the ordered table, since both find
// only exact matches.
class WordIndex {
 public:
  WordIndex() {
    // Numbers start at 1 because 0 marks a free slot.
    for (int k = 1; k <= kReservedWordCount; ++k) {
      size_t slot = hash(kWords[static_cast<size_t>(k - 1)].text);
      while (slots_[slot] != 0) slot = (slot + 1) & kMask;
      slots_[slot] = static_cast<int16_t>(k);
    }
  }

  int find(std::string_view text) const {
    // The hash reads bytes 0 and 1, so shorter texts must leave here; longer ones cannot equal any
    // entry.
    if (text.size() < 2 || text.size() > kLongest) return 0;
    for (size_t slot = hash(text);; slot = (slot + 1) & kMask) {
      int k = slots_[slot];
      // A free slot ends the search: entries are never removed, so a stored text would have been
      // met before the first gap after its hash.
      if (k == 0) return 0;
      if (kWords[static_cast<size_t>(k - 1)].text == text) return k;
    }
  }

 private:
  static constexpr size_t kSize = 1024;
  // Works as a remainder only while kSize is a power of two.
  static constexpr size_t kMask = kSize - 1;
  // Must grow with the longest entry, or that entry would never be found.
  static constexpr size_t kLongest = 12;  // "PRINT# USING", "LPRINT USING", ...

  static size_t hash(std::string_view t) {
    // Going through unsigned char makes a byte such as 0xff count as 255 whether or not char is
    // signed.
    auto byte = [&](size_t i) { return static_cast<size_t>(static_cast<unsigned char>(t[i])); };
    size_t n = t.size();
    // For "IF" the sum is 262 + 2263 + 490 + 1190 + 210 = 4415, and the mask leaves slot 319.
    return (n * 131 + byte(0) * 31 + byte(1) * 7 + byte(n - 1) * 17 + byte(n / 2) * 3) & kMask;
  }

  std::array<int16_t, kSize> slots_{};
};

namespace {

const WordIndex& wordIndex() {
  // Built at the first call, and only once even if several threads arrive together. It lasts until
  // the program ends, so tables can keep a plain pointer to it.
  static const WordIndex index;
  return index;
}

}  // namespace

const std::array<ReservedWord, kReservedWordCount>& reservedWordData() {
  return kWords;
}

ReservedWordTable::ReservedWordTable() : index_(&wordIndex()) {}

// Only the level is stored. Removal happens at lookup, so one index serves every level and
// changing it costs nothing.
void ReservedWordTable::loadReservedWords(int level) {
  level_ = level;
}

int ReservedWordTable::findReservedWord(std::string_view text) const {
  int k = index_->find(text);
  // The test for 0 must come first, as k - 1 would otherwise index far outside the table. At level
  // 1 "TIMER " is found in the index but answered with 0.
  if (k != 0 && level_ == 1 && kWords[static_cast<size_t>(k - 1)].levelOneRemoval) return 0;
  return k;
}

}  // namespace korva
