#pragma once
// Test support for the analysis tests: a recording observer, a store and a
// loaded reserved-word table, and views of what a line recorded.
#include <memory>
#include <string>
#include <vector>

#include "engine/analysis/analyse_source.h"
#include "engine/analysis/analysis_context.h"
#include "engine/analysis/recording_observer.h"

namespace korva::test {

// A text reader over a list of lines.
class LineReader : public TextReader {
 public:
  explicit LineReader(std::vector<std::string> lines) : lines_(std::move(lines)) {}
  bool readLine(std::string& line) override {
    if (next_ >= lines_.size()) return false;
    line = lines_[next_++];
    return true;
  }
  size_t linesRead() const { return next_; }

 private:
  std::vector<std::string> lines_;
  size_t next_ = 0;
};

struct AnalysisFixture {
  // f10AtLook: the checkpoint at which F10 is pressed (0: never).
  explicit AnalysisFixture(int level = 2, long f10AtLook = 0)
      : observer(f10AtLook), diagnostics{observer, state.fileLine}, ctx{state, store,       words,
                                                                        types, diagnostics, {}} {
    words.loadReservedWords(level);
  }

  // Analyses lines one after another in the same batch, as the loop does.
  void analyse(const std::vector<std::string>& lines, bool unnumbered = false) {
    for (const auto& l : lines) {
      state.line = l;
      ++state.fileLine;
      observer.lineStarted(state.line, state.fileLine);
      analyseLine(ctx, unnumbered);
    }
  }

  // The names of the name references, in the order recorded.
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (int i = 1; i <= store.nameReferenceCount; ++i)
      out.push_back(store.names[static_cast<size_t>(store.nameReferences[i].name)]);
    return out;
  }
  // The statement references that are not definitions, as "from>to"
  // ("to" is "invalid" for an invalid target).
  std::vector<std::string> references() const {
    std::vector<std::string> out;
    for (int i = 1; i <= store.statementReferenceCount; ++i) {
      const auto& r = store.statementReferences[static_cast<size_t>(i)];
      if (r.source == kDefinitionMarker) continue;
      std::string to = r.target == kInvalidTarget ? "invalid" : std::to_string(unbiased(r.target));
      out.push_back(std::to_string(unbiased(r.source)) + ">" + to);
    }
    return out;
  }
  // The defined statements, in the order recorded.
  std::vector<long> definitions() const {
    std::vector<long> out;
    for (int i = 1; i <= store.statementReferenceCount; ++i) {
      const auto& r = store.statementReferences[static_cast<size_t>(i)];
      if (r.source == kDefinitionMarker) out.push_back(unbiased(r.target));
    }
    return out;
  }
  // The diagnostic texts, trailing blanks removed.
  std::vector<std::string> messages() const { return observer.messages(); }

  RecordingObserver observer;
  ReferenceStore store;
  ReservedWordTable words;
  TypeDeclarations types;
  AnalysisState state;
  Diagnostics diagnostics;
  AnalysisContext ctx;
};

}  // namespace korva::test
