#pragma once
// The processing observer of the command line: diagnostics in the form
// editors and compilers read, "PROG.BAS:37: warning: SYNTAX ERROR IN
// STATEMENT  698", and a stop as "PROG.BAS:1: error: DIRECT STATEMENT IN
// FILE". The text is gathered for one program, so that programs processed
// at once can report in the order of the inputs.
#include <string>

#include "engine/analysis/processing_observer.h"

namespace korva {

class StderrObserver : public ProcessingObserver {
 public:
  // `quiet` leaves out the warnings (-q); stops are always reported.
  StderrObserver(std::string name, bool quiet) : name_(std::move(name)), quiet_(quiet) {}

  void diagnostic(const Diagnostic& d) override;
  void stopped(const FatalStop& stop);

  // Everything reported so far, one line each.
  const std::string& text() const { return text_; }

 private:
  void add(long fileLine, const char* severity, std::string_view message);

  std::string name_;
  bool quiet_;
  std::string text_;
};

// "name:line: severity: message", trailing blanks of the message removed,
// the PC characters of the message shown as Unicode.
std::string diagnosticLine(const std::string& name, long fileLine, std::string_view severity,
                           std::string_view message);
// The same with the column: "name:line:column: severity: message".
std::string diagnosticLine(const std::string& name, long fileLine, long column,
                           std::string_view severity, std::string_view message);

}  // namespace korva
