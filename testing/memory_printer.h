#pragma once
// A printer into memory for tests: it keeps every byte the paper would
// show, with the 80-column rule applied, and can be told to fail chosen
// operations with a chosen error number.
#include <string>
#include <string_view>

#include "platform/devices/column_rule.h"
#include "platform/devices/printer.h"

namespace korva {

class MemoryPrinter : public Printer {
 public:
  // Opening an open printer keeps it open and its column; a write to a
  // closed printer opens it first, as a printer needs no opening to print.
  void open() override;
  void write(std::string_view bytes) override;
  void writeLine(std::string_view text) override;
  void close() override { open_ = false; }
  void discard() override { open_ = false; }
  bool isOpen() const override { return open_; }

  // The next `count` calls of open fail with BasicError(errorNumber).
  void failNextOpens(int count, int errorNumber);
  // The next `count` calls of write or writeLine fail with
  // BasicError(errorNumber) and print nothing.
  void failNextWrites(int count, int errorNumber);

  const std::string& output() const { return output_; }
  void clearOutput() { output_.clear(); }
  int opens() const { return opens_; }
  // Calls of write and writeLine that printed.
  int writes() const { return writes_; }

 private:
  struct Failures {
    int count = 0;
    int errorNumber = 0;
  };
  static void failIfDue(Failures& f);

  ColumnRule rule_;
  std::string output_;
  bool open_ = false;
  int opens_ = 0;
  int writes_ = 0;
  Failures openFailures_;
  Failures writeFailures_;
};

}  // namespace korva
