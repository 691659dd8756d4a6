#include "faces/menu/handoff.h"

#include "platform/devices/basic_error.h"
#include "platform/devices/program_switch.h"

namespace korva {

namespace {

constexpr const char* kLister = "korvatx1";

// A hand-off file that could not be written whole is removed at once: an
// empty or cut file would be left for later runs, which skip it for ever.
void writeHandOffFile(AnalyserContext& ctx, const HandOff& record) {
  guarded(*ctx.errors, Operation::HandOffWrite, [&] {
    try {
      std::unique_ptr<TextWriter> writer = ctx.disk.createText(ctx.handOffName);
      writeHandOff(*writer, record);
      writer->close();
    } catch (const BasicError&) {
      try {
        if (ctx.disk.exists(ctx.handOffName)) ctx.disk.remove(ctx.handOffName);
      } catch (const BasicError&) {
        // The disk that failed the write may fail this too; the first
        // failure is the one reported.
      }
      throw;
    }
  });
}

std::vector<std::string> listerArguments(AnalyserContext& ctx) {
  std::vector<std::string> args = toArguments(ctx.options);
  for (std::string& option : ctx.console.terminal().handOverOptions()) {
    args.push_back(std::move(option));
  }
  return args;
}

}  // namespace

HandOff handOffRecord(const CycleState& cycle) {
  HandOff record;
  for (int k = 1; k <= 10; ++k) record.selections[k - 1] = cycle.frozen[k];
  record.options = {cycle.source.level,        cycle.source.unnumbered,
                    cycle.source.asStored,     cycle.source.reserved,
                    cycle.xref.omitStatements, cycle.xref.omitReservedWords,
                    cycle.xref.omitVariables,  cycle.xref.omitIoItems};
  record.texts = {cycle.sourceName, cycle.xrefName, cycle.processingTime, cycle.processingDate};
  return record;
}

void handOff(AnalyserContext& ctx) {
  handOff(ctx, [](const std::string& program, const std::vector<std::string>& args) {
    startSibling(program, args);
  });
}

void handOff(AnalyserContext& ctx, const SiblingStarter& start) {
  ctx.source.reset();
  writeHandOffFile(ctx, handOffRecord(ctx.cycle));
  guarded(*ctx.errors, Operation::Other, [&] {
    ctx.console.terminal().restore(ctx.console.screen());
    ctx.closeAll();
    start(kLister, listerArguments(ctx));
    // A starter that comes back has not started the lister.
    throw BasicError(err::kPathAccessError, "the lister did not start");
  });
  throw ReturnToMainMenu{};
}

}  // namespace korva
