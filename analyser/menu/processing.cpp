#include "analyser/menu/processing.h"

#include <memory>

#include "analyser/analysis/analyse_source.h"
#include "analyser/analysis/reserved_words.h"
#include "analyser/analysis/type_declarations.h"
#include "analyser/store/reference_store.h"
#include "analyser/store/xref_writer.h"
#include "common/devices/guard.h"

namespace korva {

namespace {

// 40 hyphens with a blank between each two: 79 characters.
std::string hyphenRule() {
  std::string rule = "-";
  for (int i = 1; i < 40; ++i) rule += " -";
  return rule;
}

// Everything one run works on, kept together for its whole length.
struct ProcessingRun {
  ReferenceStore store;
  ReservedWordTable words;
  TypeDeclarations types;
  WriterState writer;
};

void openXrefFile(AnalyserContext& ctx) {
  guarded(*ctx.errors, Operation::Other, [&] {
    ctx.xref.reset();
    ctx.xref = ctx.disk.openRecords(ctx.cycle.xrefName);
  });
}

void closeFiles(AnalyserContext& ctx) {
  ctx.source.reset();
  if (ctx.xref) {
    guarded(*ctx.errors, Operation::Other, [&] { ctx.xref->close(); });
    ctx.xref.reset();
  }
}

}  // namespace

void showProcessingScreen(Console& console, const std::string& sourceName,
                          const std::string& xrefName) {
  console.clear();
  console.printAt(5, 15, "BASIC PROGRAM INPUT FILE WILL BE ...... " + sourceName);
  console.printAt(7, 15, "CROSS REFERENCE OUTPUT FILE WILL BE ... " + xrefName);
  console.printAt(11, 13, "THE FIRST LINE OF EACH BASIC PROGRAM STATEMENT AS IT IS");
  console.printAt(12, 12, "BEING PROCESSED WILL BE SHOWN AT THE BOTTOM OF THE SCREEN");
  console.printAt(16, 15, "   PRESS THE F10 KEY ANY TIME DURING PROCESSING");
  console.printAt(17, 15, "     TO END PROCESSING AND RETURN TO MAIN MENU");
  console.printAt(19, 1, hyphenRule());
  console.locate(21, 1);
}

void startProcessing(AnalyserContext& ctx) {
  CycleState& cycle = ctx.cycle;
  auto run = std::make_unique<ProcessingRun>();
  openXrefFile(ctx);
  run->writer = WriterState{};
  showProcessingScreen(ctx.console, cycle.sourceName, cycle.xrefName);
  ClockReading now = ctx.console.clock();
  cycle.processingTime = now.time;
  cycle.processingDate = now.date;
  cycle.frozen[1] = 0;
  ctx.console.pause(1);
  run->words.loadReservedWords(cycle.source.level);
  run->store.clear();

  GuardedRecordFile file(*ctx.xref, *ctx.errors);
  GuardedTextReader source(*ctx.source, *ctx.errors);
  FlushContext flush{
      ctx.console,
      file,
      run->store,
      run->writer,
      run->types.letterTypes,
      false,
      [&](const std::string& name) { return run->words.findReservedWord(name) != 0; },
      cycle.processingDate,
      cycle.processingTime,
      cycle.sourceName,
      cycle.diagnosticShown};
  AnalysisRun analysis{ctx.console,
                       source,
                       run->store,
                       run->words,
                       run->types,
                       cycle.source.n > 0,
                       cycle.diagnosticShown,
                       [&](bool final) {
                         // The declarations seen so far in this batch decide
                         // the type codes of its new entries.
                         flush.typeDeclarationSeen = run->types.typeDeclarationSeen;
                         flushBatch(flush, final);
                       }};
  analyseSource(analysis);
  closeFiles(ctx);
}

}  // namespace korva
