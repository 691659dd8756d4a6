#pragma once
// A printer whose paper is a command's output: the bytes the printer would
// receive, with the 80-column rule, and its CR LF line ends written as LF
// unless the output keeps CR LF (--crlf); the PC's characters above 127
// (box drawing, accents) as they are or as UTF-8 (--charset).
#include <string_view>

#include "faces/cli/output_target.h"
#include "platform/devices/column_rule.h"
#include "platform/devices/printer.h"

namespace korva {

// How the paper is written.
struct PaperForm {
  bool crlf = false;  // CR LF line ends kept
  bool utf8 = false;  // the PC's characters above 127 as UTF-8
};

class OutputPrinter : public Printer {
 public:
  OutputPrinter(ByteOutput& out, PaperForm form) : out_(out), form_(form) {}
  void open() override { open_ = true; }
  void write(std::string_view bytes) override;
  void writeLine(std::string_view text) override;
  void close() override { open_ = false; }
  void discard() override { open_ = false; }
  bool isOpen() const override { return open_; }

 private:
  void emit(std::string_view paper);
  ByteOutput& out_;
  PaperForm form_;
  bool open_ = false;
  bool pendingCr_ = false;  // a CR whose successor is not yet written
  ColumnRule rule_;
};

}  // namespace korva

#include <functional>
#include <string>

#include "faces/cli/command_context.h"

namespace korva {

// Renders onto a printer whose paper is `target` (standard output when
// empty or "-"); returns the exit status. A failed output leaves no file,
// a closed pipe ends quietly.
int printToOutput(const std::string& target, PaperForm form, const CommandContext& ctx,
                  const std::function<void(Printer&)>& render);

}  // namespace korva
