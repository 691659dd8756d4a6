#include "engine/analysis/process_program.h"

#include "engine/analysis/analyse_source.h"
#include "engine/analysis/reserved_words.h"
#include "engine/analysis/type_declarations.h"
#include "engine/store/reference_store.h"
#include "engine/store/xref_writer.h"
#include "platform/devices/basic_error.h"

namespace korva {

// Everything one run works on, kept together for its whole length (the
// store's tables are large, so the whole is allocated once).
struct ProgramProcessing::Parts {
  Parts(RecordFile& xref, const ProcessingOptions& opts, ProcessingObserver& obs)
      : options(opts),
        observer(obs),
        flush{obs,
              xref,
              store,
              writer,
              types.letterTypes,
              false,
              [this](const std::string& name) { return words.findReservedWord(name) != 0; },
              options.date,
              options.time,
              options.sourceName} {}

  void flushBatch(bool final) {
    // The declarations seen so far in this batch decide the type codes of
    // its new entries.
    flush.typeDeclarationSeen = types.typeDeclarationSeen;
    korva::flushBatch(flush, final);
  }

  ProcessingOptions options;
  ProcessingObserver& observer;
  ReferenceStore store;
  ReservedWordTable words;
  TypeDeclarations types;
  WriterState writer;
  FlushContext flush;
};

ProgramProcessing::ProgramProcessing(RecordFile& xref, const ProcessingOptions& options,
                                     ProcessingObserver& observer)
    : parts_(std::make_unique<Parts>(xref, options, observer)) {}

ProgramProcessing::~ProgramProcessing() = default;

void ProgramProcessing::run(TextReader& source) {
  Parts& p = *parts_;
  // Any other level would pass for level 2 without a word said.
  if (p.options.level < 1 || p.options.level > 3)
    throw BasicError(err::kIllegalFunctionCall, "the reserved-word level is 1, 2 or 3");
  p.words.loadReservedWords(p.options.level);
  p.store.clear();
  AnalysisRun analysis{
      p.observer, source, p.store, p.words, p.types, p.options.unnumbered, [&p](bool final) {
        p.flushBatch(final);
      }};
  analyseSource(analysis);
}

void ProgramProcessing::finishAfterStop() {
  parts_->flushBatch(true);
}

void processProgram(TextReader& source, RecordFile& xref, const ProcessingOptions& options,
                    ProcessingObserver& observer) {
  ProgramProcessing(xref, options, observer).run(source);
}

}  // namespace korva
