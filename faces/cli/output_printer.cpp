/*
 * Passes printed bytes through the column rule, settles their line ends and writes them to a
 * ByteOutput as PC bytes or UTF-8. printToOutput opens that output, lets a callback print, and
 * finishes it only if the callback returns normally.
 */
#include "faces/cli/output_printer.h"

#include <string>

#include "faces/cli/command_output.h"
#include "platform/devices/pc_charset.h"

namespace korva {

void OutputPrinter::emit(std::string_view paper) {
  if (!form_.utf8) {
    out_.write(paper);
    return;
  }
  std::string text;
  text.reserve(paper.size() * 2);
  for (char c : paper) {
    auto code = static_cast<uint8_t>(c);
    if (code < 0x80) {
      text += c;
    } else {
      text += pcCharToUtf8(code);
    }
  }
  out_.write(text);
}

void OutputPrinter::write(std::string_view bytes) {
  open_ = true;
  // The rule sees PC bytes before conversion, so a box character is still one byte here, and line
  // ends the rule adds are converted like the others.
  std::string paper = rule_.apply(bytes);
  if (form_.crlf) {
    emit(paper);
    return;
  }
  std::string text;
  text.reserve(paper.size() + 1);
  for (char c : paper) {
    // A CR waits until its successor is known, even across calls: "B\r" then "\nC" gives "B\nC",
    // while "lone\rcr" gets its CR back.
    if (pendingCr_ && c != '\n') text += '\r';
    pendingCr_ = c == '\r';
    if (!pendingCr_) text += c;
  }
  emit(text);
}

void OutputPrinter::writeLine(std::string_view text) {
  write(text);
  write("\r\n");
}

}  // namespace korva

namespace korva {

int printToOutput(const std::string& target, PaperForm form, const CommandContext& ctx,
                  const std::function<void(Printer&)>& render) {
  try {
    std::unique_ptr<ByteOutput> out = openCommandOutput(target, ctx);
    OutputPrinter printer(*out, form);
    render(printer);
    out->finish();
  } catch (const OutputError& e) {
    reportError(ctx, e.what());
    return kExitFailure;
  } catch (const ClosedPipe&) {
  }
  return kExitOk;
}

}  // namespace korva
