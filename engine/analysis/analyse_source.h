#pragma once
// The analysis loop: reads the source program line by line, tells the
// observer of each line, records the statement number of the line and
// every word of it, and after every line applies the batch rule.
#include <functional>
#include <string>
#include <string_view>

#include "engine/analysis/analysis_state.h"
#include "engine/analysis/processing_observer.h"
#include "engine/analysis/reserved_words.h"
#include "engine/analysis/type_declarations.h"
#include "engine/store/reference_store.h"
#include "platform/devices/disk.h"

namespace korva {

struct AnalysisRun {
  ProcessingObserver& observer;  // each line, definition, name, reference and diagnostic
  TextReader& source;            // open at its first line (already guarded by the caller)
  ReferenceStore& store;
  ReservedWordTable& words;  // loaded for the run's level
  TypeDeclarations& types;   // zeroed by loadReservedWords' caller at processing start
  bool unnumbered;           // the N option: lines without a number continue the one before
  std::function<void(bool final)> flushBatch;  // the writer; called by the batch rule
};

// The messages of the stops at a line without a valid statement number.
constexpr std::string_view kDirectStatementMessage = "DIRECT STATEMENT IN FILE";
constexpr std::string_view kInvalidNumberMessage = "INVALID STATEMENT NUMBER";

// Processes the whole source program; returns after the final flush.
// Throws FatalStop at a line without a valid statement number; the batch
// of the lines before it is left in the store, not flushed.
void analyseSource(AnalysisRun& run);

// Starts a batch: clears the store, the excluded words and the
// type-declaration-seen flag.
void batchStart(AnalysisState& state, ReferenceStore& store, TypeDeclarations& types);

// Analyses one line in state.line (statement number and word loop); the
// observer has been told of the line.
struct AnalysisContext;
void analyseLine(AnalysisContext& ctx, bool unnumbered);

}  // namespace korva
