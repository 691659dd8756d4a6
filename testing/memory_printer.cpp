/*
 * Collects printed bytes in a string after passing them through the column rule, with failures
 * queued separately for open and write. writeLine goes through write, and write opens a closed
 * printer through open, so a queued failure of either kind can surface from one print call.
 */
#include "testing/memory_printer.h"

#include <string>

#include "platform/devices/basic_error.h"

namespace korva {

void MemoryPrinter::failIfDue(Failures& f) {
  if (f.count <= 0) return;
  --f.count;
  throw BasicError(f.errorNumber);
}

void MemoryPrinter::open() {
  failIfDue(openFailures_);
  // Checked after the failure, so opening an open printer can still fail, but it neither counts
  // nor resets the column.
  if (open_) return;
  open_ = true;
  ++opens_;
  rule_.reset();
}

void MemoryPrinter::write(std::string_view bytes) {
  if (!open_) open();
  failIfDue(writeFailures_);
  output_ += rule_.apply(bytes);
  ++writes_;
}

void MemoryPrinter::writeLine(std::string_view text) {
  std::string line(text);
  line += "\r\n";
  write(line);
}

void MemoryPrinter::failNextOpens(int count, int errorNumber) {
  openFailures_ = {.count = count, .errorNumber = errorNumber};
}

void MemoryPrinter::failNextWrites(int count, int errorNumber) {
  writeFailures_ = {.count = count, .errorNumber = errorNumber};
}

}  // namespace korva
