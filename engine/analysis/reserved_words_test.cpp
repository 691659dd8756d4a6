/*
 * Checks the reserved-word table in two parts: the data itself (order, fill, attributes, level
 * marks) and the lookup over it. The expected attributes and level lists are written out again
 * here, so a change to the table has to be made in both places. The lookup is tested on every
 * entry, on chosen misses, and against a plain binary search that relies on the ascending order
 * checked in the first test.
 */
#include "engine/analysis/reserved_words.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace korva {
namespace {

std::string unfilled(std::string_view text) {
  std::string s(text);
  // Takes off one blank at most, so "PRINT " becomes "PRINT" while the inner blank of "LINE INPUT"
  // stays. The expected lists below can then be written without fill.
  if (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

TEST(ReservedWordData, HasAll204EntriesFilledAndStrictlyAscending) {
  const auto& data = reservedWordData();
  ASSERT_EQ(data.size(), 204u);
  for (size_t i = 0; i < data.size(); ++i) {
    EXPECT_EQ(data[i].text.size() % 2, 0u) << data[i].text;
    // Fill is a single blank at most; two at the end would mean a text filled beyond the next even
    // length.
    EXPECT_NE(data[i].text.substr(data[i].text.size() - 2), "  ") << data[i].text;
    if (i > 0) {
      // Strictly less also rules out duplicates, of which the lookup could only ever find the
      // first.
      EXPECT_LT(data[i - 1].text, data[i].text) << "entry " << i + 1;
    }
  }
  EXPECT_EQ(data.front().text, "ABS ");
  EXPECT_EQ(data.back().text, "XOR ");
}

TEST(ReservedWordData, HasExactlyTheAttributeSets) {
  const std::map<std::string, unsigned> expected = {
      {"REM", kRemark},
      {"AUTO", kCommand},
      {"BLOAD", kCommand},
      {"BSAVE", kCommand},
      {"CHDIR", kCommand},
      {"DELETE", kCommand},
      {"EDIT", kCommand},
      {"FILES", kCommand},
      {"KILL", kCommand},
      {"LIST", kCommand},
      {"LLIST", kCommand},
      {"LOAD", kCommand},
      {"MERGE", kCommand},
      {"MKDIR", kCommand},
      {"NAME", kCommand},
      {"NEW", kCommand},
      {"RENUM", kCommand},
      {"RMDIR", kCommand},
      {"RUN", kCommand},
      {"SAVE", kCommand},
      {"ELSE", kNumberList},
      {"GOSUB", kNumberList},
      {"GOTO", kNumberList},
      {"RESTORE", kNumberList},
      {"RETURN", kNumberList},
      {"THEN", kNumberList},
      {"RESUME", kNumberList | kPhraseStart},
      {"CHAIN", kSpecial},
      {"COMMON", kSpecial},
      {"DATA", kSpecial},
      {"DEF FN", kSpecial},
      {"DEFDBL", kSpecial},
      {"DEFINT", kSpecial},
      {"DEFSNG", kSpecial},
      {"DEFSTR", kSpecial},
      {"DIM", kSpecial},
      {"FIELD", kSpecial},
      {"OPEN", kSpecial},
      {"WIDTH", kSpecial},
      {"LINE", kSpecial | kPhraseStart},
      {"PLAY", kSpecial | kPhraseStart},
      {"DEF", kPhraseStart},
      {"INPUT", kPhraseStart},
      {"KEY", kPhraseStart},
      {"LINE INPUT", kPhraseStart},
      {"LPRINT", kPhraseStart},
      {"ON", kPhraseStart},
      {"OPTION", kPhraseStart},
      {"PEN", kPhraseStart},
      {"PRINT", kPhraseStart},
      {"STRIG", kPhraseStart},
      {"TIMER", kPhraseStart},
      {"WRITE", kPhraseStart},
  };
  int without = 0;
  for (const auto& w : reservedWordData()) {
    auto it = expected.find(unfilled(w.text));
    // A word missing from the map must have no attributes, so a bit added to any other row fails
    // here.
    EXPECT_EQ(w.attributes, it == expected.end() ? 0u : it->second) << w.text;
    if (w.attributes == 0) ++without;
  }
  // The map lists 53 words, and 204 - 53 = 151.
  EXPECT_EQ(without, 151);
}

TEST(ReservedWordData, MarksTheLevelOneRemovals) {
  const std::set<std::string> expected = {
      "ENVIRON", "ENVIRON$",  "ERDEV",    "ERDEV$",     "IOCTL",     "IOCTL$", "CHDIR", "MKDIR",
      "ON PEN",  "ON TIMER",  "PLAY OFF", "PLAY ON",    "PLAY STOP", "PMAP",   "RMDIR", "SHELL",
      "TIMER",   "TIMER OFF", "TIMER ON", "TIMER STOP", "VIEW",      "WINDOW"};
  std::set<std::string> marked;
  for (const auto& w : reservedWordData())
    if (w.levelOneRemoval) marked.insert(unfilled(w.text));
  // Comparing whole sets catches both a missing mark and one too many.
  EXPECT_EQ(marked, expected);
}

TEST(FindReservedWord, FindsEveryEntryAtItsNumber) {
  ReservedWordTable table;
  table.loadReservedWords(2);
  for (int k = 1; k <= kReservedWordCount; ++k)
    EXPECT_EQ(table.findReservedWord(reservedWordData()[static_cast<size_t>(k - 1)].text), k);
}

TEST(FindReservedWord, ComparesFillBlanksExactly) {
  ReservedWordTable table;
  table.loadReservedWords(2);
  struct Case {
    const char* text;
    bool found;
  };
  // The fill blank is part of the key in both directions: "ABS" fails without it and "GOTO " fails
  // with one it should not have. The list also holds an empty text, lower case, and bytes above
  // 127.
  const Case cases[] = {
      {"ABS ", true},      {"ABS", false},   {"GOTO", true},  {"GOTO ", false},
      {"PRINT ", true},    {"PRINT", false}, {"", false},     {"A ", false},
      {"ZZZZ", false},     {"AAAA", false},  {"abs ", false}, {"PRINT# USING", true},
      {"\xff\xff", false},
  };
  for (const auto& c : cases) EXPECT_EQ(table.findReservedWord(c.text) != 0, c.found) << c.text;
}

// The ordered-table binary search: low = 1, high = 205, until the
// midpoint stops moving.
int binarySearch(std::string_view text) {
  // Entry numbers are searched from low up to but not including high. For "ABS " the midpoints are
  // 103, 52, 26, 13, 7, 4, 2 and 1. Starting current at 0, which no midpoint can be, keeps the
  // first round from ending the search.
  int low = 1, high = kReservedWordCount + 1, current = 0;
  for (;;) {
    int previous = current;
    current = (low + high) / 2;
    // A midpoint that repeats means the range can shrink no further, so the text is absent.
    if (current == previous) return 0;
    // Positive when the entry sorts after the text, which then lowers high; otherwise low rises.
    int order = reservedWordData()[static_cast<size_t>(current - 1)].text.compare(text);
    if (order == 0) return current;
    (order > 0 ? high : low) = current;
  }
}

TEST(FindReservedWord, AgreesWithABinarySearchOnNearMisses) {
  ReservedWordTable table;
  table.loadReservedWords(2);
  for (const auto& w : reservedWordData()) {
    std::string t(w.text);
    // Each entry gives 26 variants: these four, then eleven characters put in place of the last
    // byte and of the first. Some variants are entries themselves, as "INPUT " becomes "INPUT#",
    // so the test asks for the same answer from both searches and not for a miss.
    std::vector<std::string> variants = {t.substr(0, t.size() - 1), t + " ", t + "  ", " " + t};
    for (char c : std::string(" #$%!(AZ0\x80\xff")) {
      std::string v = t;
      v.back() = c;
      variants.push_back(v);
      v = t;
      v[0] = c;
      variants.push_back(v);
    }
    for (const auto& v : variants) EXPECT_EQ(table.findReservedWord(v), binarySearch(v)) << v;
  }
}

TEST(FindReservedWord, LevelOneFindsNoneOfTheLevelListsAndLevelsTwoAndThreeAll) {
  for (int level : {1, 2, 3}) {
    ReservedWordTable table;
    table.loadReservedWords(level);
    int found = 0;
    for (const auto& w : reservedWordData()) {
      int k = table.findReservedWord(w.text);
      if (k != 0) ++found;
      // Both sides are conditions: a word must be missing exactly when the level is 1 and its row
      // is marked.
      EXPECT_EQ(k == 0, level == 1 && w.levelOneRemoval) << w.text << " at level " << level;
    }
    // The 22 marked rows leave 182 words at level 1.
    EXPECT_EQ(found, level == 1 ? 204 - 22 : 204);
  }
}

}  // namespace
}  // namespace korva
