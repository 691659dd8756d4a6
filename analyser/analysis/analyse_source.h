#pragma once
// The analysis loop: reads the source program line by line, shows each
// line on the status line, records the statement number of the line and
// every word of it, and after every line applies the batch rule.
#include <functional>
#include <string>
#include <string_view>

#include "analyser/analysis/analysis_state.h"
#include "analyser/analysis/reserved_words.h"
#include "analyser/analysis/type_declarations.h"
#include "analyser/store/reference_store.h"
#include "common/terminal/console.h"
#include "common/devices/disk.h"

namespace korva {

struct AnalysisRun {
  Console& console;    // status line, diagnostics at the cursor, beeps, F10 trap
  TextReader& source;  // open at its first line (already guarded by the caller)
  ReferenceStore& store;
  ReservedWordTable& words;  // loaded for the run's level
  TypeDeclarations& types;   // zeroed by loadReservedWords' caller at processing start
  bool nOption;              // the N option of the source name
  bool& diagnosticShown;     // set by every statement diagnostic except the incomplete literal
  std::function<void(bool final)> flushBatch;  // the writer; called by the batch rule
};

// Processes the whole source program; returns after the final flush. The
// fatal stops ("DIRECT STATEMENT IN FILE", "INVALID STATEMENT NUMBER") end
// in the F10 wait and never return normally.
void analyseSource(AnalysisRun& run);

// Row 25 in the highlight colours, the text cut or filled to 79 columns;
// the cursor stays where it was.
void showStatusLine(Console& console, std::string_view text);

// Starts a batch: clears the store, the excluded words and the
// type-declaration-seen flag.
void batchStart(AnalysisState& state, ReferenceStore& store, TypeDeclarations& types);

// Analyses one line in state.line (statement number and word loop).
struct AnalysisContext;
void analyseLine(AnalysisContext& ctx, Console& console, bool nOption);

}  // namespace korva
