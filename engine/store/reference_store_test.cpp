/*
 * Checks the reference store through its public tables: the slots the name hash yields, the probe
 * path on collisions, the biased statement numbers, the joining of a "PRINT#" with a later "USING
 * ", and the points at which a batch counts as full. Names enter either through recordName, which
 * also adds a reference, or through findOrInsert, which touches only the name table and so lets a
 * test raise one count alone. Expected slots and counts are worked out by hand or by a second,
 * slower calculation. Fixture tests each start with a fresh store.
 */
#include "engine/store/reference_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korva {
namespace {

TEST(ReferenceStoreHash, HomeSlotsOfTheExamples) {
  struct Case {
    const char* name;
    int slot;
  };
  // The sum weights each byte by its 1-based position: "A " gives 65*1 + 32*2 = 129, and 129 %
  // 1009 + 1 = 130.
  const Case cases[] = {{"A ", 130}, {"AB", 198}, {"PRINT#", 397}, {"USING ", 321}};
  for (const auto& c : cases) EXPECT_EQ(ReferenceStore::homeSlot(c.name), c.slot) << c.name;
}

TEST(ReferenceStoreHash, LargeSumsFoldBelow32768) {
  // 255 bytes of code 255: 255 * (255 * 256 / 2) = 8,323,200, folded by
  // repeated subtraction of 32767.
  std::string name(255, '\xff');
  // After 254 subtractions 382 is left, so the expected slot is 383.
  long h = 8323200;
  while (h > 32767) h -= 32767;
  EXPECT_EQ(ReferenceStore::homeSlot(name), static_cast<int>(h % 1009) + 1);
  // High bytes count as unsigned codes.
  EXPECT_EQ(ReferenceStore::homeSlot("\x80"), 128 % 1009 + 1);
}

TEST(ReferenceStoreHash, NamesOfAnyLengthFoldAtOnce) {
  // A line that has no line end for megabytes can hold one enormous word;
  // its sum is folded exactly as by repeated subtraction, without taking
  // one step per 32767. The expected folds come from the sum kept below
  // 32767 along the way.
  auto modularFold = [](const std::string& name) {
    long h = 0;
    for (size_t i = 0; i < name.size(); ++i) {
      // Reducing the position modulo 32767 leaves the remainder unchanged and keeps each product
      // under 255 * 32767, however long the name is.
      h = (h + static_cast<long>(static_cast<unsigned char>(name[i])) *
                   static_cast<long>((i + 1) % 32767)) %
          32767;
    }
    // The running remainder lies in 0..32766, while repeated subtraction stops in 1..32767; for
    // these non-zero sums a remainder of 0 therefore stands for 32767.
    if (h == 0) h = 32767;
    return static_cast<int>(h % 1009) + 1;
  };
  // The first two sums need folding (300 times 'A' gives 65 * 45150 = 2,934,750); the last is 255
  // + 510 = 765 and must pass through unchanged.
  const std::string names[] = {
      std::string(1000000, 'Z'),
      std::string(300, 'A'),
      "\xff\xff",
  };
  for (const auto& n : names) EXPECT_EQ(ReferenceStore::homeSlot(n), modularFold(n)) << n.size();
  // Sums that are multiples of 32767 fold to 32767 (slot 480), not to 0:
  // byte 217 at position 151 sums to 32767, at position 302 to 65534.
  for (size_t position : {151u, 302u}) {
    // The leading zero bytes add nothing to the sum but push the last byte to the wanted position.
    std::string name(position - 1, '\0');
    name += static_cast<char>(217);
    EXPECT_EQ(ReferenceStore::homeSlot(name), 480) << position;
  }
}

// Four-byte names whose home slot is the given one (sums 10 to 2550
// reach every slot).
std::vector<std::string> namesAtHome(int slot, size_t count) {
  std::vector<std::string> out;
  std::string n(4, ' ');
  for (long i = 0; out.size() < count; ++i) {
    long v = i;
    // Writes i in base 255 with 1 added to each digit, last byte fastest. No byte is zero, and
    // different values of i give different names, which matters because a repeated name would be
    // found again instead of probing on.
    for (size_t k = 0; k < 4; ++k, v /= 255) n[3 - k] = static_cast<char>(1 + v % 255);
    if (ReferenceStore::homeSlot(n) == slot) out.push_back(n);
  }
  return out;
}

TEST(ReferenceStoreNames, CollisionsProbe32SlotsOnAndWrap) {
  struct Case {
    int home;
    std::vector<int> slots;  // where the first, second, third name land
  };
  const Case cases[] = {
      {198, {198, 230, 262}},
      {1000, {1000, 23, 55}},  // (1000 + 31) mod 1009 + 1 wraps to 23
      {1009, {1009, 32, 64}},
  };
  for (const auto& c : cases) {
    ReferenceStore store;
    auto names = namesAtHome(c.home, 3);
    ASSERT_EQ(names.size(), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(store.findOrInsert(names[i]), c.slots[i]) << c.home;
    // Found again at the same slots, without new insertions.
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(store.findOrInsert(names[i]), c.slots[i]);
    EXPECT_EQ(store.nameCount, 3);
  }
}

TEST(ReferenceStoreStatements, BiasedDefinitionsAndReferences) {
  ReferenceStore store;
  store.recordDefinition(65529);
  store.recordDefinition(0);
  struct Case {
    long referred;
    int16_t target;
  };
  // The bias subtracts 32767, so 100 becomes -32667. 65529 is the last number accepted; 65530 and
  // negative numbers share the invalid target.
  const Case cases[] = {{65529, 32762},          {0, -32767},          {100, -32667},
                        {65530, kInvalidTarget}, {-1, kInvalidTarget}, {99999, kInvalidTarget}};
  for (const auto& c : cases) store.recordStatementReference(10, c.referred);
  ASSERT_EQ(store.statementReferenceCount, 8);
  EXPECT_EQ(store.statementReferences[1].target, 32762);
  EXPECT_EQ(store.statementReferences[1].source, kDefinitionMarker);
  EXPECT_EQ(store.statementReferences[2].target, -32767);
  // The last definition recorded counts, not the highest: 0 came after 65529.
  EXPECT_EQ(store.lastDefinedStatement(), 0);
  for (size_t i = 0; i < std::size(cases); ++i) {
    // The two definitions hold entries 1 and 2, so case i sits at i + 3.
    EXPECT_EQ(store.statementReferences[i + 3].target, cases[i].target) << cases[i].referred;
    EXPECT_EQ(store.statementReferences[i + 3].source, -32757);
  }
}

struct StoreFixture : ::testing::Test {
  ReferenceStore store;
  std::vector<std::string> recorded() const {
    std::vector<std::string> out;
    // References hold slots as long as the store is unsorted, so the text is looked up in the name
    // table; entry 0 is unused.
    for (int i = 1; i <= store.nameReferenceCount; ++i)
      out.push_back(store.names[static_cast<size_t>(store.nameReferences[i].name)]);
    return out;
  }
};

TEST_F(StoreFixture, PrintHashUsingBecomesOnePhraseReference) {
  store.recordName(10, "PRINT#");
  store.recordName(10, "F ");
  store.recordName(10, "USING ");
  store.recordName(10, "X ");
  EXPECT_EQ(recorded(), (std::vector<std::string>{"PRINT# USING", "F ", "X "}));
  // "USING " keeps its slot and counts as a name.
  EXPECT_EQ(store.names[321], "USING ");
  // Three references but five names: "PRINT#" and "USING " stay in the table after the joined
  // phrase is added, since joining rewrites or drops references only.
  EXPECT_EQ(store.nameCount, 5);
  EXPECT_FALSE(store.printHashPending());
}

TEST_F(StoreFixture, UsingWithoutPendingPrintHashIsOrdinary) {
  store.recordName(10, "PRINT#");
  store.resetPendingPrintHash();  // a statement separator
  store.recordName(10, "USING ");
  store.recordName(10, "USING ");
  EXPECT_EQ(recorded(), (std::vector<std::string>{"PRINT#", "USING ", "USING "}));
}

TEST_F(StoreFixture, OnlyTheFirstUsingJoinsTheLastPrintHash) {
  store.recordName(20, "PRINT#");
  store.recordName(20, "PRINT#");
  store.recordName(20, "USING ");
  store.recordName(20, "USING ");
  // The second "PRINT#" replaces the first as the pending one, and the join clears it, so the
  // second "USING " is recorded as an ordinary name.
  EXPECT_EQ(recorded(), (std::vector<std::string>{"PRINT#", "PRINT# USING", "USING "}));
  EXPECT_EQ(unbiased(store.nameReferences[2].statement), 20);
}

TEST_F(StoreFixture, ClearEmptiesEverything) {
  store.recordDefinition(10);
  store.recordName(10, "PRINT#");
  store.clear();
  EXPECT_EQ(store.statementReferenceCount, 0);
  EXPECT_EQ(store.nameReferenceCount, 0);
  EXPECT_EQ(store.nameCount, 0);
  EXPECT_EQ(store.lastDefinedStatement(), 0);
  EXPECT_FALSE(store.printHashPending());
  EXPECT_EQ(store.freeNameText(), kNameTextPool);
  for (const auto& n : store.names) EXPECT_TRUE(n.empty());
}

TEST_F(StoreFixture, FullAtEachThreshold) {
  EXPECT_FALSE(store.isFull());
  for (int i = 0; i < 2499; ++i) store.recordStatementReference(1, 1);
  EXPECT_FALSE(store.isFull());
  // Definitions and references share one count, so this definition is the 2500th entry.
  store.recordDefinition(2);
  EXPECT_TRUE(store.isFull());

  store.clear();
  // One repeated name keeps the name count at 1 and the text at 2 bytes, so only the reference
  // count can fill the store.
  for (int i = 0; i < 5199; ++i) store.recordName(1, "A ");
  EXPECT_FALSE(store.isFull());
  store.recordName(1, "A ");
  EXPECT_TRUE(store.isFull());

  store.clear();
  // The names total 3880 bytes, far from the text limit, and no references are recorded, so only
  // the name count is at work.
  for (int i = 0; i < 799; ++i) store.findOrInsert("N" + std::to_string(i) + (i < 10 ? "" : " "));
  EXPECT_EQ(store.nameCount, 799);
  EXPECT_FALSE(store.isFull());
  store.findOrInsert("LAST");
  EXPECT_TRUE(store.isFull());
}

TEST_F(StoreFixture, FullWhenNameTextLeaves1000BytesOrLess) {
  // 31768 bytes of names leave exactly 1000 bytes of the pool.
  std::string base(254, 'X');
  long total = 0;
  int i = 0;
  // Stops after 124 names (31496 bytes), leaving at least 252 bytes for the filler name; here it
  // gets 270, which brings the total to 31766.
  while (total + 254 <= 31768 - 254) {
    std::string name = base;
    // The first two letters number the names, because a duplicate would add no text and the total
    // would be wrong.
    name[0] = static_cast<char>('A' + i % 26);
    name[1] = static_cast<char>('A' + i / 26);
    store.findOrInsert(name);
    total += 254;
    ++i;
  }
  std::string rest(static_cast<size_t>(31768 - total - 2), 'Z');
  store.findOrInsert(rest);
  EXPECT_EQ(store.freeNameText(), 1002);
  EXPECT_FALSE(store.isFull());
  store.findOrInsert("QQ");
  EXPECT_EQ(store.freeNameText(), 1000);
  EXPECT_TRUE(store.isFull());
  // A name found again takes no more memory.
  store.findOrInsert("QQ");
  EXPECT_EQ(store.freeNameText(), 1000);
}

TEST_F(StoreFixture, TablesGrowBeyondTheirCapacity) {
  for (int i = 0; i < kStatementReferenceCapacity + 10; ++i) store.recordStatementReference(1, i);
  for (int i = 0; i < kNameReferenceCapacity + 10; ++i) store.recordName(1, "A ");
  EXPECT_EQ(store.statementReferenceCount, kStatementReferenceCapacity + 10);
  EXPECT_EQ(store.nameReferenceCount, kNameReferenceCapacity + 10);
  // Referred numbers start at 0 while entries start at 1, so the last entry, 2560, holds number
  // 2559.
  EXPECT_EQ(store.statementReferences[static_cast<size_t>(store.statementReferenceCount)].target,
            biased(kStatementReferenceCapacity + 9));
}

}  // namespace
}  // namespace korva
