#pragma once
// The whole processing of one source program as the menu runs it (F1, the
// names given, the processing screen), headless and onto any disk, for the
// fuzz target and the crash tests. Every wait is answered by the space bar;
// a wait beyond the script ends the run as a stop.
#include <string>

#include "faces/menu/analyser_context.h"
#include "faces/menu/error_handler.h"
#include "faces/menu/processing.h"
#include "faces/menu/source_dialogue.h"
#include "platform/terminal/console.h"
#include "platform/terminal/headless_terminal.h"

namespace korva::test {

enum class ProcessingEnd {
  NotAProgram,  // the first line is not that of a program saved as text
  Complete,     // processing ran to its end
  Stopped,      // a prompt of the error recovery or a processing stop
};

// The one place that starts the processing: the merge with the engine's
// processProgram entry changes only this function.
inline ProcessingEnd processOnDisk(Disk& disk, const std::string& sourceName,
                                   const std::string& xrefName) {
  std::string script;
  for (int i = 0; i < 8; ++i) script += "<SPACE>";
  size_t pos = 0;
  HeadlessTerminal terminal(
      [&] { return pos < script.size() ? static_cast<unsigned char>(script[pos++]) : -1; },
      [](const std::string&) {}, "", "03-07-1986 10:11:12");
  Console console(terminal);
  PlatformOptions options;
  AnalyserContext ctx(console, disk, options);
  AnalyserErrorHandler handler(ctx);
  ctx.errors = &handler;
  ctx.handOffName = "KO$VATEX.101";
  console.trap().setHandler([] { throw ReturnToMainMenu{}; });
  ctx.cycle.frozen = {};
  ctx.cycle.frozen[1] = 1;
  ctx.cycle.frozen[10] = 1;
  ctx.cycle.selections = ctx.cycle.frozen;
  ctx.cycle.actionCount = 1;
  ctx.cycle.sourceName = sourceName;
  ctx.cycle.xrefName = xrefName;
  ctx.cycle.source.level = 2;
  console.trap().arm();
  try {
    ctx.source = disk.openText(sourceName);
    std::string first;
    if (!ctx.source->readLine(first) || !isProgramText(first, false))
      return ProcessingEnd::NotAProgram;
    ctx.source = disk.openText(sourceName);
    startProcessing(ctx);
  } catch (const ReturnToMainMenu&) {
    return ProcessingEnd::Stopped;
  } catch (const BackToPrompt&) {
    return ProcessingEnd::Stopped;
  } catch (const ScriptExhausted&) {
    return ProcessingEnd::Stopped;
  }
  return ProcessingEnd::Complete;
}

}  // namespace korva::test
