#pragma once
// Test support: an observer that keeps everything the engine tells it, and
// can stand for an F10 press at a given checkpoint.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/analysis/processing_observer.h"

namespace korva::test {

// Thrown by the recording observer at the checkpoint chosen for the press.
struct TrapFired {};

struct RecordedDiagnostic {
  DiagnosticKind kind;
  std::string text;
  long statement = 0;
  long fileLine = 0;
  friend bool operator==(const RecordedDiagnostic&, const RecordedDiagnostic&) = default;
};

struct RecordedName {
  long statement = 0;
  std::string name;
  SourcePlace place;
};

class RecordingObserver : public ProcessingObserver {
 public:
  // f10AtLook: the checkpoint (counted from 1) that throws TrapFired; 0 never.
  explicit RecordingObserver(long f10AtLook = 0) : f10AtLook_(f10AtLook) {}

  void lineStarted(std::string_view line, long fileLine) override {
    lines.emplace_back(line);
    lineNumbers.push_back(fileLine);
  }
  void statementDefined(const DefinitionEvent& e) override { definitions.push_back(e); }
  void referenceRecorded(const ReferenceEvent& e) override { references.push_back(e); }
  void nameRecorded(const NameEvent& e) override {
    names.push_back({e.statement, std::string(e.name), e.place});
  }
  void diagnostic(const Diagnostic& d) override {
    diagnostics.push_back({d.kind, std::string(d.text), d.statement, d.fileLine});
  }
  void progress(const ProgressEvent& e) override { progressEvents.push_back(e); }
  void batchWritten() override { ++batches; }
  void checkpoint() override {
    ++checkpoints;
    if (checkpoints == f10AtLook_) throw TrapFired{};
  }
  void processingEnded() override { ++endings; }

  // A diagnostic after which the processing screen waits was told.
  bool statementDiagnosticTold() const {
    for (const auto& d : diagnostics)
      if (isStatementDiagnostic(d.kind)) return true;
    return false;
  }

  // The diagnostic texts without their trailing blanks.
  std::vector<std::string> messages() const {
    std::vector<std::string> out;
    for (const auto& d : diagnostics) {
      std::string text = d.text;
      while (!text.empty() && text.back() == ' ') text.pop_back();
      out.push_back(text);
    }
    return out;
  }

  std::vector<std::string> lines;
  std::vector<long> lineNumbers;
  std::vector<DefinitionEvent> definitions;
  std::vector<ReferenceEvent> references;
  std::vector<RecordedName> names;
  std::vector<RecordedDiagnostic> diagnostics;
  std::vector<ProgressEvent> progressEvents;
  int batches = 0;
  long checkpoints = 0;
  int endings = 0;  // calls of processingEnded

 private:
  long f10AtLook_;
};

}  // namespace korva::test
