#pragma once
// Test support for the analysis tests: a headless console, a store and a
// loaded reserved-word table, and views of what a line recorded.
#include <memory>
#include <string>
#include <vector>

#include "analyser/analysis/analyse_source.h"
#include "analyser/analysis/analysis_context.h"
#include "common/terminal/console.h"
#include "common/terminal/headless_terminal.h"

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

// Thrown by the F10 trap handler in tests.
struct TrapFired {};

struct AnalysisBench {
  explicit AnalysisBench(int level = 2, std::string script = "")
      : script_(std::move(script)),
        terminal(
            [this] {
              return pos_ < script_.size() ? static_cast<unsigned char>(script_[pos_++]) : -1;
            },
            [](const std::string&) {}, "", ""),
        console(terminal),
        diagnostics{console, shown},
        ctx{state, store, words, types, diagnostics, {}} {
    words.loadReservedWords(level);
    console.trap().setHandler([] { throw TrapFired{}; });
    console.trap().arm();
  }

  // Analyses lines one after another in the same batch, as the loop does.
  void analyse(const std::vector<std::string>& lines, bool nOption = false) {
    for (const auto& l : lines) {
      state.line = l;
      analyseLine(ctx, console, nOption);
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
  // The non-blank rows 1 to 24, trailing blanks removed.
  std::vector<std::string> messages() {
    std::vector<std::string> out;
    for (int r = 1; r <= 24; ++r) {
      std::string text = console.screen().rowText(r);
      while (!text.empty() && text.back() == ' ') text.pop_back();
      if (!text.empty()) out.push_back(text);
    }
    return out;
  }
  std::string statusLine() { return console.screen().rowText(25); }

  std::string script_;
  size_t pos_ = 0;
  HeadlessTerminal terminal;
  Console console;
  ReferenceStore store;
  ReservedWordTable words;
  TypeDeclarations types;
  bool shown = false;
  Diagnostics diagnostics;
  AnalysisState state;
  AnalysisContext ctx;
};

}  // namespace korva::test
