#pragma once
// The reserved words of the BASIC dialect: 204 entries in ascending byte
// order, each filled to even length, with the attributes that send a word
// to a further rule. At level 1 the words of two level lists are not
// reserved (a lookup finds nothing).
#include <array>
#include <cstdint>
#include <string_view>

namespace korva {

enum ReservedAttribute : unsigned {
  kRemark = 1,
  kCommand = 2,
  kNumberList = 4,
  kSpecial = 8,
  kPhraseStart = 16,
};

struct ReservedWord {
  std::string_view text;  // filled to even length
  unsigned attributes = 0;
  bool levelOneRemoval = false;  // not reserved at level 1
};

constexpr int kReservedWordCount = 204;

// The table as data, entries 1..204 at indices 0..203.
const std::array<ReservedWord, kReservedWordCount>& reservedWordData();

class WordIndex;

class ReservedWordTable {
 public:
  ReservedWordTable();
  // Builds the table for one run of processing at the given level.
  void loadReservedWords(int level);
  // Entry number 1..204, or 0 when the text is not a reserved word; the
  // comparison is exact, fill blanks included.
  int findReservedWord(std::string_view text) const;
  // The entry k (1..204).
  const ReservedWord& entry(int k) const { return reservedWordData()[k - 1]; }
  unsigned attributes(int k) const { return entry(k).attributes; }
  int level() const { return level_; }

 private:
  int level_ = 2;
  const WordIndex* index_;  // built once for all tables
};

}  // namespace korva
