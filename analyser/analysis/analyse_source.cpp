#include "analyser/analysis/analyse_source.h"

#include <utility>

#include "analyser/analysis/analysis_context.h"
#include "analyser/analysis/classify.h"
#include "analyser/analysis/scanner.h"

namespace korva {

namespace {

constexpr std::string_view kDirectStatement = "DIRECT STATEMENT IN FILE";
constexpr std::string_view kInvalidNumber = "INVALID STATEMENT NUMBER";
constexpr std::string_view kF10Notice = "                   (PRESS F10 KEY TO RETURN TO MAIN MENU)";

void resetStatement(AnalysisContext& ctx) {
  ctx.state.plainWordMode = false;
  ctx.state.declarationMode = false;
  ctx.state.excludedCount = 0;
  ctx.store.resetPendingPrintHash();
}

// Small letters to capitals, written without branches so that it runs
// over whole vectors of bytes.
void capitalise(std::string& line) {
  for (char& c : line) {
    auto u = static_cast<unsigned char>(c);
    bool small = static_cast<unsigned char>(u - 'a') < 26;
    c = static_cast<char>(u - (small ? 32 : 0));
  }
}

int decimalDigits(long value) {
  int digits = 1;
  while (value >= 10) {
    value /= 10;
    ++digits;
  }
  return digits;
}

// The full-screen stop on a line without a valid number; only the F10 trap
// leaves the wait.
[[noreturn]] void fatalStop(Console& console, const std::string& line, std::string_view message) {
  console.beep();
  console.clear();
  showStatusLine(console, line);
  console.printAt(12, 25, message, true);
  console.flushTypeAhead();
  console.showCursor(false);
  console.printAt(24, 1, kF10Notice, false);
  for (;;) console.waitKey();
}

// Finds the line's statement number, records its definition and sets the
// scan position; stops on a line without a valid number.
void statementNumber(AnalysisContext& ctx, Console& console, bool nOption) {
  AnalysisState& s = ctx.state;
  long p = 1;
  while (charAt(s, p) == ' ') ++p;
  if (!isDigit(charAt(s, p))) {
    if (!nOption) fatalStop(console, s.line, kDirectStatement);
    s.statementNumber = ctx.store.lastDefinedStatement();
    if (ctx.store.statementReferenceCount == 0) ctx.store.recordDefinition(s.statementNumber);
    s.position = 1;
    return;
  }
  s.word.clear();
  while (isDigit(charAt(s, p))) s.word.push_back(static_cast<char>(charAt(s, p++)));
  long value = digitValue(s.word);
  if (value > kMaxStatementNumber) fatalStop(console, s.line, kInvalidNumber);
  ctx.store.recordDefinition(value);
  s.statementNumber = value;
  s.position = decimalDigits(value) + 2;
}

void wordLoop(AnalysisContext& ctx) {
  AnalysisState& s = ctx.state;
  for (;;) {
    nextWord(s);
    if (!s.word.empty()) classifyWord(ctx);
    if (s.endOfStatement) resetStatement(ctx);
    if (s.endOfLine) return;
  }
}

bool readSourceLine(AnalysisRun& run, std::string& line) {
  bool got = run.source.readLine(line);
  run.console.checkTrap();
  return got;
}

}  // namespace

void showStatusLine(Console& console, std::string_view text) {
  console.highlightColours();
  console.showStatus(text);
  console.normalColours();
  console.checkTrap();
}

void batchStart(AnalysisState& state, ReferenceStore& store, TypeDeclarations& types) {
  store.clear();
  for (auto& w : state.excludedWords) w.clear();
  state.excludedCount = 0;
  types.typeDeclarationSeen = false;
}

void analyseLine(AnalysisContext& ctx, Console& console, bool nOption) {
  AnalysisState& s = ctx.state;
  showStatusLine(console, s.line);
  if (nOption) capitalise(s.line);
  resetStatement(ctx);
  statementNumber(ctx, console, nOption);
  wordLoop(ctx);
}

void analyseSource(AnalysisRun& run) {
  AnalysisState state;
  Diagnostics diagnostics{run.console, run.diagnosticShown};
  AnalysisContext ctx{state, run.store, run.words, run.types, diagnostics, {}};
  // A line long enough to fill a table is flushed in its middle; the
  // statement goes on in the next batch.
  ctx.flushInsideLine = [&run] {
    if (run.flushBatch) run.flushBatch(false);
    run.store.clear();
    run.types.typeDeclarationSeen = false;
  };
  batchStart(state, run.store, run.types);
  std::string next;
  bool more = readSourceLine(run, state.line);
  while (more) {
    analyseLine(ctx, run.console, run.nOption);
    more = readSourceLine(run, next);
    if (more && run.store.isFull()) {
      if (run.flushBatch) run.flushBatch(false);
      batchStart(state, run.store, run.types);
    }
    std::swap(state.line, next);
  }
  if (run.flushBatch) run.flushBatch(true);
}

}  // namespace korva
