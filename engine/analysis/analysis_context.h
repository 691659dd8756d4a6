#pragma once
// What the classification and the statement rules work on: the line state,
// the batch store, the reserved words, the type declarations and the
// diagnostics. Recording goes through record() and recordReference(),
// which keep the store's tables within their capacities.
#include <functional>
#include <string>

#include "engine/analysis/analysis_state.h"
#include "engine/analysis/diagnostics.h"
#include "engine/analysis/reserved_words.h"
#include "engine/analysis/type_declarations.h"
#include "engine/store/reference_store.h"

namespace korva {

struct AnalysisContext {
  AnalysisState& state;
  ReferenceStore& store;
  const ReservedWordTable& words;
  TypeDeclarations& types;
  Diagnostics& diagnostics;
  // Flushes the batch in the middle of a line and starts the next one; used
  // only when a very long line would push a table past its capacity.
  std::function<void()> flushInsideLine;
};

// True when the store must be flushed before anything more is recorded:
// a table has reached its capacity (unless a PRINT# waits for its USING in
// this statement and there is still room), or the name table is nearly
// full.
bool needsFlushInsideLine(const ReferenceStore& store);

// Records a name for the current statement, at the place of the current
// word, and tells the observer.
void record(AnalysisContext& ctx, const std::string& name);
// Records a reference from the current statement to the number in
// state.word (its digits, just passed by the scan), and tells the observer
// with its kind and place.
void recordReference(AnalysisContext& ctx, ReferenceKind kind);
// Tells the observer of a statement number that the file does not record
// (the line numbers of a direct-mode command); the digits are in the line
// from column `start`, `length` of them.
void reportUnrecordedReference(AnalysisContext& ctx, ReferenceKind kind, long start, int length);

// The value of a digit run, exact up to 65530 and saturating above it.
long digitValue(const std::string& digits);

}  // namespace korva
