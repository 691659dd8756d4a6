/*
 * Passes printed bytes through `rule_` to an output, ending lines with CR LF or LF alone.
 */
#include "cli/output_printer.h"

#include <string>

#include "cli/command_output.h"

namespace korva {

void OutputPrinter::write(std::string_view bytes) {
  open_ = true;
  std::string paper = rule_.apply(bytes);
  if (crlf_) {
    out_.write(paper);
    return;
  }
  std::string text;
  text.reserve(paper.size() + 1);
  for (char c : paper) {
    // A CR is held back until the next byte is known: CR LF becomes LF, while "A\rB" keeps its CR.
    // `pendingCr_` is a member, so a pair split between two writes is still joined.
    if (pendingCr_ && c != '\n') text += '\r';
    pendingCr_ = c == '\r';
    if (!pendingCr_) text += c;
  }
  out_.write(text);
}

void OutputPrinter::writeLine(std::string_view text) {
  write(text);
  write("\r\n");
}

}  // namespace korva

namespace korva {

int printToOutput(const std::string& target, bool crlf, const CommandContext& ctx,
                  const std::function<void(Printer&)>& render) {
  try {
    std::unique_ptr<ByteOutput> out = openCommandOutput(target, ctx);
    OutputPrinter printer(*out, crlf);
    render(printer);
    // An exception from `render` skips this step, so unfinished output is not completed.
    out->finish();
  } catch (const OutputError& e) {
    reportError(ctx, e.what());
    return kExitFailure;
  } catch (const ClosedPipe&) {
  }
  return kExitOk;
}

}  // namespace korva
