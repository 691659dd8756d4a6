#pragma once
// Every file and device operation runs inside one guard: a failure (the
// BASIC error number plus which operation failed) goes to the program's
// error handler, which waits for the user if it must and then either
// returns (the guard runs the operation again from its start) or throws
// (back to a prompt, back to the main menu).
#include <functional>
#include <memory>
#include <string>

#include "platform/devices/basic_error.h"
#include "platform/devices/disk.h"
#include "platform/devices/printer.h"

namespace korva {

// The operations the error handlers tell apart; everything else is Other.
enum class Operation {
  Other,
  HandOffOpen,        // opening a hand-off file name in the start-up search
  HandOffRead,        // reading its first item
  SourceOpen,         // opening the source program and reading its first line
  XrefExists,         // the existence check of the cross-reference file
  XrefOpenForReport,  // opening and reading the cross-reference file for F3/F4
  XrefOpenTest,       // the lister's opening test of the cross-reference file
  HandOffWrite,       // writing the hand-off file for the lister
};

class ErrorHandler {
 public:
  virtual ~ErrorHandler() = default;
  // Returns to have the operation retried; throws to abandon it.
  virtual void handle(const BasicError& error, Operation operation) = 0;
};

template <class F>
auto guarded(ErrorHandler& handler, Operation operation, F&& f) -> decltype(f()) {
  for (;;) {
    try {
      return f();
    } catch (const BasicError& e) {
      handler.handle(e, operation);
    }
  }
}

// Wrappers that run each call of a file through the guard, so that code
// which only reads or writes (the analysis, the writer, the lister) gets
// the retries without knowing of them.
class GuardedRecordFile : public RecordFile {
 public:
  GuardedRecordFile(RecordFile& file, ErrorHandler& handler, Operation op = Operation::Other)
      : file_(file), handler_(handler), op_(op) {}
  void read(long record, Record& out) override {
    guarded(handler_, op_, [&] { file_.read(record, out); });
  }
  void write(long record, const Record& in) override {
    guarded(handler_, op_, [&] { file_.write(record, in); });
  }
  void sync() override {
    guarded(handler_, op_, [&] { file_.sync(); });
  }
  long size() override {
    return guarded(handler_, op_, [&] { return file_.size(); });
  }
  void close() override {
    guarded(handler_, op_, [&] { file_.close(); });
  }

 private:
  RecordFile& file_;
  ErrorHandler& handler_;
  Operation op_;
};

class GuardedTextReader : public TextReader {
 public:
  GuardedTextReader(TextReader& reader, ErrorHandler& handler, Operation op = Operation::Other)
      : reader_(reader), handler_(handler), op_(op) {}
  bool readLine(std::string& line) override {
    return guarded(handler_, op_, [&] { return reader_.readLine(line); });
  }

 private:
  TextReader& reader_;
  ErrorHandler& handler_;
  Operation op_;
};

}  // namespace korva
