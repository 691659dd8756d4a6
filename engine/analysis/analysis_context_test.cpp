/*
 * Pins how digit strings become statement numbers and when a batch must be flushed in the middle
 * of a line. The capacity tests set the store's counters by hand instead of recording real
 * entries, then ask needsFlushInsideLine. The last test goes through record and recordReference,
 * with a callback that counts the flushes and empties the store.
 */
#include "engine/analysis/analysis_context.h"

#include <gtest/gtest.h>

#include "engine/analysis/analysis_test_support.h"

namespace korva {
namespace {

TEST(DigitValue, ExactUpTo65530AndSaturatingAbove) {
  EXPECT_EQ(digitValue("0"), 0);
  EXPECT_EQ(digitValue("000100"), 100);
  EXPECT_EQ(digitValue("65529"), 65529);
  EXPECT_EQ(digitValue("65530"), 65530);
  // Only a result above 65529 is asked for, so the saturated value itself is left open.
  EXPECT_GT(digitValue("99999999999999999999999999999"), 65529);
}

TEST(FlushInsideLine, OnlyAtATableCapacity) {
  ReferenceStore store;
  EXPECT_FALSE(needsFlushInsideLine(store));
  store.statementReferenceCount = kStatementReferenceCapacity - 1;
  EXPECT_FALSE(needsFlushInsideLine(store));
  store.statementReferenceCount = kStatementReferenceCapacity;
  EXPECT_TRUE(needsFlushInsideLine(store));
  store.statementReferenceCount = 0;
  store.nameReferenceCount = kNameReferenceCapacity;
  EXPECT_TRUE(needsFlushInsideLine(store));
  store.nameReferenceCount = 0;
  store.nameCount = 999;
  EXPECT_FALSE(needsFlushInsideLine(store));
  store.nameCount = 1000;
  EXPECT_TRUE(needsFlushInsideLine(store));
}

TEST(FlushInsideLine, WaitsForTheUsingOfAPendingPrintHashWhileThereIsRoom) {
  ReferenceStore store;
  store.recordName(10, "PRINT#");
  // This count forces a flush in the test above; the pending PRINT# holds it back until two slots
  // below kNameSlots.
  store.nameCount = 1000;
  EXPECT_FALSE(needsFlushInsideLine(store));
  store.nameCount = kNameSlots - 2;
  EXPECT_TRUE(needsFlushInsideLine(store));
}

TEST(FlushInsideLine, RecordFlushesFirstThenRecords) {
  test::AnalysisFixture bench;
  int flushes = 0;
  bench.ctx.flushInsideLine = [&] {
    ++flushes;
    bench.store.clear();
  };
  bench.state.statementNumber = 10;
  bench.store.nameReferenceCount = kNameReferenceCapacity;
  // The count was raised without recording, so the table is sized to match; entries start at index
  // 1, hence the extra one.
  bench.store.nameReferences.resize(kNameReferenceCapacity + 1);
  record(bench.ctx, "A ");
  EXPECT_EQ(flushes, 1);
  EXPECT_EQ(bench.names(), (std::vector<std::string>{"A "}));
  bench.state.word = "20";
  recordReference(bench.ctx, ReferenceKind::Goto);
  EXPECT_EQ(flushes, 1);
  EXPECT_EQ(bench.references(), (std::vector<std::string>{"10>20"}));
}

}  // namespace
}  // namespace korva
