#include "analyser/analysis/analysis_context.h"

namespace korva {

namespace {

// A recordName inserts at most two names ("PRINT# USING" as well), so the
// 1009-slot table always keeps an empty slot below this count.
constexpr int kNameSlotHardLimit = kNameSlots - 2;
// The highest name count reached before a flush inside a line is forced
// even with a PRINT# waiting for its USING.
constexpr int kNameSlotSoftLimit = 1000;
// Reference counts are 16-bit in the cross-reference file.
constexpr int kReferenceHardLimit = 30000;
constexpr long kSaturated = 99999;

}  // namespace

bool needsFlushInsideLine(const ReferenceStore& store) {
  if (store.nameCount >= kNameSlotHardLimit ||
      store.statementReferenceCount >= kReferenceHardLimit ||
      store.nameReferenceCount >= kReferenceHardLimit)
    return true;
  bool atCapacity = store.statementReferenceCount >= kStatementReferenceCapacity ||
                    store.nameReferenceCount >= kNameReferenceCapacity ||
                    store.nameCount >= kNameSlotSoftLimit;
  return atCapacity && !store.printHashPending();
}

void record(AnalysisContext& ctx, const std::string& name) {
  if (ctx.flushInsideLine && needsFlushInsideLine(ctx.store)) ctx.flushInsideLine();
  ctx.store.recordName(ctx.state.statementNumber, name);
}

void recordReference(AnalysisContext& ctx, long referred) {
  if (ctx.flushInsideLine && needsFlushInsideLine(ctx.store)) ctx.flushInsideLine();
  ctx.store.recordStatementReference(ctx.state.statementNumber, referred);
}

long digitValue(const std::string& digits) {
  long value = 0;
  for (char c : digits) {
    value = value * 10 + (c - '0');
    if (value > kSaturated) return kSaturated;
  }
  return value;
}

}  // namespace korva
