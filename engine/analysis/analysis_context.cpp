#include "engine/analysis/analysis_context.h"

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
// What a reference event gives for a number above the highest statement.
constexpr long kReportedCeiling = kMaxStatementNumber + 1;

// The ON forms as recorded, which decide the kind of a later GOTO or GOSUB.
OnForm onFormOf(const std::string& name) {
  if (name.size() < 2 || name[0] != 'O' || name[1] != 'N') return OnForm::None;
  std::string_view n = name;
  if (n == "ON") return OnForm::On;
  if (n == "ON ERROR") return OnForm::OnError;
  if (n == "ON COM" || n == "ON KEY" || n == "ON PEN" || n == "ON PLAY " || n == "ON STRIG" ||
      n == "ON TIMER")
    return OnForm::OnEvent;
  return OnForm::None;
}

void tellReference(AnalysisContext& ctx, ReferenceKind kind, long value, long start, int length) {
  const AnalysisState& s = ctx.state;
  ReferenceEvent event;
  event.source = s.statementNumber;
  event.target = value > kReportedCeiling ? kReportedCeiling : value;
  event.invalid = value > kMaxStatementNumber;
  event.kind = kind;
  event.place = {s.fileLine, start, length};
  ctx.diagnostics.observer.referenceRecorded(event);
}

long digitRunValue(const std::string& line, long start, int length) {
  long value = 0;
  for (int i = 0; i < length; ++i) {
    value = value * 10 + (line[static_cast<size_t>(start - 1 + i)] - '0');
    if (value > kSaturated) return kSaturated;
  }
  return value;
}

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
  AnalysisState& s = ctx.state;
  if (ctx.flushInsideLine && needsFlushInsideLine(ctx.store)) ctx.flushInsideLine();
  ctx.store.recordName(s.statementNumber, name);
  OnForm form = onFormOf(name);
  if (form != OnForm::None) s.onForm = form;
  ctx.diagnostics.observer.nameRecorded(
      {s.statementNumber,
       name,
       {s.fileLine, s.wordStart, static_cast<int>(s.wordEnd - s.wordStart)}});
}

void recordReference(AnalysisContext& ctx, ReferenceKind kind) {
  AnalysisState& s = ctx.state;
  long referred = digitValue(s.word);
  if (ctx.flushInsideLine && needsFlushInsideLine(ctx.store)) ctx.flushInsideLine();
  ctx.store.recordStatementReference(s.statementNumber, referred);
  int length = static_cast<int>(s.word.size());
  tellReference(ctx, kind, referred, s.position - length, length);
}

void reportUnrecordedReference(AnalysisContext& ctx, ReferenceKind kind, long start, int length) {
  tellReference(ctx, kind, digitRunValue(ctx.state.line, start, length), start, length);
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
