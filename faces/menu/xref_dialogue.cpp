#include "faces/menu/xref_dialogue.h"

#include "faces/menu/error_handler.h"
#include "faces/menu/handoff.h"
#include "faces/menu/name_rules.h"
#include "faces/menu/source_dialogue.h"
#include "platform/devices/basic_error.h"
#include "formats/xref/xref_constants.h"

namespace korva {

namespace {

constexpr size_t kHeaderLength = 30;

// Opens the file, reads its first line and closes it again, as one
// operation for the retry.
std::string readFirstLine(AnalyserContext& ctx) {
  return guarded(*ctx.errors, Operation::XrefOpenForReport, [&] {
    std::unique_ptr<TextReader> reader = ctx.disk.openText(ctx.cycle.xrefName);
    std::string line;
    if (!reader->readLine(line)) throw BasicError(err::kInputPastEnd);
    return line;
  });
}

void refuse(Console& console, const std::string& message) {
  console.beep();
  console.print("");
  console.print(message);
}

// One ask for the name of a cross-reference file to report: asked again
// while empty, then refused when the file is no cross-reference file or an
// incomplete one. True when the file is accepted.
bool askOnce(AnalyserContext& ctx) {
  Console& console = ctx.console;
  std::string answer;
  while (answer.empty()) {
    console.print("");
    answer = console.lineInput("What is cross reference file name? [.REF] ");
  }
  ctx.cycle.xrefName = takeXrefName(answer, ctx.cycle.xref);
  switch (checkXrefHeader(readFirstLine(ctx))) {
    case XrefHeaderCheck::Complete:
      return true;
    case XrefHeaderCheck::NotXref:
      refuse(console, "File  " + ctx.cycle.xrefName + "  is not a cross reference file");
      return false;
    case XrefHeaderCheck::Incomplete:
      refuse(console, "Cross reference file  " + ctx.cycle.xrefName + "  is not a complete file");
      return false;
  }
  return false;
}

}  // namespace

XrefHeaderCheck checkXrefHeader(const std::string& firstLine) {
  if (firstLine.compare(0, kHeaderLength, kXrefHeaderText) != 0) return XrefHeaderCheck::NotXref;
  if (firstLine.compare(kHeaderLength, 2, "XX") == 0) return XrefHeaderCheck::Incomplete;
  return XrefHeaderCheck::Complete;
}

void askXrefFileForReport(AnalyserContext& ctx) {
  if (ctx.cycle.xrefName.empty()) {
    showF10Hint(ctx.console);
    for (;;) {
      try {
        if (askOnce(ctx)) break;
      } catch (const BackToPrompt& back) {
        if (back.prompt != Prompt::XrefForReport) throw;
      }
    }
  }
  ctx.console.showStatus(kF10ReturnHint);
}

void runXrefFileDialogue(AnalyserContext& ctx) {
  askXrefFileForReport(ctx);
  handOff(ctx);
}

}  // namespace korva
