/*
 * Checks the three sorts of a batch on stores filled through their own record calls. Two helpers
 * turn the sorted arrays into plain pairs that can be compared with expected lists. Small cases
 * pin down the order, the renumbering and the empty batch, and the last test compares a large
 * random batch with std::sort on the same facts. Where name references are sorted, sortNames runs
 * first, because the sort key is the position it assigns.
 */
#include "engine/store/batch_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace korva {
namespace {

// References start at position 1. The target comes first in the pair, so comparing pairs follows
// the order of the sort itself.
std::vector<std::pair<int16_t, int16_t>> statementPairs(const ReferenceStore& s) {
  std::vector<std::pair<int16_t, int16_t>> out;
  for (int i = 1; i <= s.statementReferenceCount; ++i)
    out.emplace_back(s.statementReferences[static_cast<size_t>(i)].target,
                     s.statementReferences[static_cast<size_t>(i)].source);
  return out;
}

// (name text, statement) of every name reference, through the name table.
std::vector<std::pair<std::string, int16_t>> nameReferenceTexts(const ReferenceStore& s) {
  // Works before and after sortNames: a reference's name field is first a slot and later a sorted
  // position, and either one indexes the name table.
  std::vector<std::pair<std::string, int16_t>> out;
  for (int k = 1; k <= s.nameReferenceCount; ++k) {
    const NameReference& r = s.nameReferences[static_cast<size_t>(k)];
    out.emplace_back(s.names[static_cast<size_t>(r.name)], r.statement);
  }
  return out;
}

TEST(SortStatementReferences, ByTargetThenSourceDefinitionsFirstInvalidLast) {
  struct Case {
    const char* what;
    std::vector<std::pair<long, long>> lines;  // (current, referred); referred -1: definition
    std::vector<std::pair<int16_t, int16_t>> sorted;
  };
  // The expected values are the stored ones: the order relies on kDefinitionMarker lying below
  // biased(0) and kInvalidTarget above biased(65529).
  const Case cases[] = {
      {"10 GOTO 10",
       {{10, -1}, {10, 10}},
       {{biased(10), kDefinitionMarker}, {biased(10), biased(10)}}},
      {"references before definition",
       {{5, 20}, {20, -1}, {30, 20}, {10, 20}},
       {{biased(20), kDefinitionMarker},
        {biased(20), biased(5)},
        {biased(20), biased(10)},
        {biased(20), biased(30)}}},
      {"invalid targets after all others",
       {{10, 70000}, {20, 65529}, {30, -1}, {40, -3}},
       {{biased(30), kDefinitionMarker},
        {biased(65529), biased(20)},
        {kInvalidTarget, biased(10)},
        {kInvalidTarget, biased(40)}}},
      {"statement 0 and equal pairs kept",
       {{0, 0}, {0, 0}, {0, -1}},
       {{biased(0), kDefinitionMarker}, {biased(0), biased(0)}, {biased(0), biased(0)}}},
      {"empty", {}, {}},
  };
  for (const Case& c : cases) {
    ReferenceStore s;
    for (auto [current, referred] : c.lines) {
      // As -1 already means a definition in the table, -3 is used for a reference to -1, which
      // must be stored as invalid just like 70000.
      if (referred == -1)
        s.recordDefinition(current);
      else
        s.recordStatementReference(current, referred == -3 ? -1 : referred);
    }
    sortStatementReferences(s);
    EXPECT_EQ(statementPairs(s), c.sorted) << c.what;
  }
}

TEST(SortNames, CompactsSortsRenumbersAndTotalsTheLengths) {
  ReferenceStore s;
  const std::vector<std::pair<long, std::string>> refs = {
      {10, "A() (10)"}, {10, "A() "},   {20, "PRINT "}, {20, "  #1"},
      {30, "A "},       {30, "PRINT "}, {40, "A "},     {5, "\xC4X"},
  };
  for (const auto& [statement, name] : refs) s.recordName(statement, name);
  // sortNames leaves the references in their order and rewrites only their name fields, so the
  // texts found through the table must be the same before and after.
  auto before = nameReferenceTexts(s);
  long t = sortNames(s);
  // Each distinct name counts once, however often it was recorded: 26 bytes for six names, though
  // "A " and "PRINT " were each recorded twice.
  EXPECT_EQ(t, 8 + 4 + 6 + 4 + 2 + 2);
  // A blank sorts before "(", so "A " precedes "A() ", and a name precedes a longer one that
  // begins with it. The byte C4 comes last only if bytes are compared as unsigned.
  const std::vector<std::string> order = {"  #1", "A ", "A() ", "A() (10)", "PRINT ", "\xC4X"};
  ASSERT_EQ(s.nameCount, 6);
  for (size_t p = 0; p < order.size(); ++p) EXPECT_EQ(s.names[p + 1], order[p]) << p;
  for (size_t p = order.size() + 1; p < s.names.size(); ++p)
    ASSERT_TRUE(s.names[p].empty()) << "position " << p << " must be empty";
  EXPECT_EQ(nameReferenceTexts(s), before) << "every reference still names its own name";
}

TEST(SortNames, NameWithoutReferencesAndEmptyBatch) {
  ReferenceStore s;
  s.recordName(10, "PRINT#");
  s.recordName(10, "  #1");
  s.recordName(10, "USING ");
  // Three recordings leave four names; the fourth is the one that adds 12 to the total below.
  ASSERT_EQ(s.nameCount, 4);
  long t = sortNames(s);
  EXPECT_EQ(t, 6 + 4 + 6 + 12) << "\"USING \" counts in T though no reference is left";
  EXPECT_EQ(s.names[4], "USING ");

  ReferenceStore empty;
  // With no names the total stays 0, and the two reference sorts must accept a count of 0.
  EXPECT_EQ(sortNames(empty), 0);
  sortNameReferences(empty);
  sortStatementReferences(empty);
  EXPECT_EQ(empty.nameCount, 0);
}

TEST(SortNameReferences, ByNamePositionThenStatement) {
  ReferenceStore s;
  // Both names are recorded out of statement order, B as 30, 10, 10 and A as 20, 5, so grouping by
  // name is not enough and each group needs its own sort. The repeated B at 10 must stay twice.
  s.recordName(30, "B ");
  s.recordName(10, "B ");
  s.recordName(20, "A ");
  s.recordName(10, "B ");
  s.recordName(5, "A ");
  sortNames(s);
  sortNameReferences(s);
  const std::vector<std::pair<std::string, int16_t>> want = {{"A ", biased(5)},
                                                             {"A ", biased(20)},
                                                             {"B ", biased(10)},
                                                             {"B ", biased(10)},
                                                             {"B ", biased(30)}};
  EXPECT_EQ(nameReferenceTexts(s), want);
}

// A full batch of random names and references against a plain sort of
// the same facts.
TEST(SortBatch, RandomBatchAgreesWithAPlainSort) {
  // The fixed seed gives the same batch on every run, so a failure can be repeated.
  std::mt19937 rng(99);
  ReferenceStore s;
  std::vector<std::pair<std::string, int16_t>> facts;
  std::vector<std::pair<int16_t, int16_t>> items;
  for (int i = 0; i < 2400; ++i) {
    long current = static_cast<long>(rng() % 65530);
    // Two or four letters out of A to D allow 16 + 256 names, and the blank prefix doubles that to
    // 544, so names repeat often among 2400 recordings.
    std::string name(2 * (1 + rng() % 2), ' ');
    for (char& ch : name) ch = static_cast<char>('A' + rng() % 4);
    if (rng() % 7 == 0) name = "  " + name;
    s.recordName(current, name);
    facts.emplace_back(name, biased(current));
    // Values from 65530 to 65999 are above the highest statement number and must end up as
    // kInvalidTarget.
    long referred = static_cast<long>(rng() % 66000);
    s.recordStatementReference(current, referred);
    items.emplace_back(referred > 65529 ? kInvalidTarget : biased(referred), biased(current));
  }
  ASSERT_LT(s.nameCount, 800);
  sortStatementReferences(s);
  sortNames(s);
  sortNameReferences(s);
  // Pairs compare target first, then source, on the same signed 16-bit values that the store
  // holds.
  std::sort(items.begin(), items.end());
  std::sort(facts.begin(), facts.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first < b.first : a.second < b.second;
  });
  EXPECT_EQ(statementPairs(s), items);
  EXPECT_EQ(nameReferenceTexts(s), facts);
  // Strictly ascending, so this also fails if a name stands in the table twice.
  for (int p = 1; p < s.nameCount; ++p)
    EXPECT_LT(s.names[static_cast<size_t>(p)], s.names[static_cast<size_t>(p + 1)]);
}

}  // namespace
}  // namespace korva
