#pragma once
// The real printer: a file appended to (like paper that goes on) or a pipe
// to a command ("|lp"). It applies the 80-column rule itself and writes
// each call through at once, so a failure is seen by the call that caused
// it. Failures: 25 device fault (cannot open or write), 27 out of paper
// (a full disk or a command that stopped reading).
#include <sys/types.h>

#include <memory>
#include <string>
#include <string_view>

#include "platform/devices/column_rule.h"
#include "platform/devices/printer.h"

namespace korva {

class PrinterSink : public Printer {
 public:
  // target: a file path, or "|command" run by /bin/sh -c.
  explicit PrinterSink(std::string target);
  ~PrinterSink() override;
  PrinterSink(const PrinterSink&) = delete;
  PrinterSink& operator=(const PrinterSink&) = delete;

  // Opening an open printer keeps it open; a write to a closed printer
  // opens it first, as a printer needs no opening to print.
  void open() override;
  void write(std::string_view bytes) override;
  void writeLine(std::string_view text) override;
  // Writes what is still collected; for a pipe, waits for the command (a
  // command that failed is 25).
  void close() override;
  void discard() override;
  bool isOpen() const override { return fd_ >= 0; }

 private:
  bool isPipe() const { return !target_.empty() && target_[0] == '|'; }
  void openFile();
  void openPipe();
  void writeAll(const std::string& bytes, size_t& done);
  void flushPending();
  // Closes the descriptor and waits for the command; true when all is well.
  bool release();

  std::string target_;
  ColumnRule rule_;
  int fd_ = -1;
  pid_t child_ = -1;
  static constexpr size_t kBufferSize = 8192;
  std::string pending_;  // taken, not yet written
};

// The BASIC error number of a failed printer write: 27 for a full disk or
// a closed pipe, 25 otherwise.
int printerWriteError(int errnoValue);

// TARGET: a file path (appended to) or "|command" (a pipe to a command).
std::unique_ptr<Printer> makePrinter(const std::string& target);

}  // namespace korva
