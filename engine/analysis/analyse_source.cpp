#include "engine/analysis/analyse_source.h"

#include <utility>

#include "engine/analysis/analysis_context.h"
#include "engine/analysis/classify.h"
#include "engine/analysis/scanner.h"

namespace korva {

namespace {

void resetStatement(AnalysisContext& ctx) {
  ctx.state.plainWordMode = false;
  ctx.state.declarationMode = false;
  ctx.state.excludedCount = 0;
  ctx.state.onForm = OnForm::None;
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

[[noreturn]] void fatalStop(const AnalysisState& s, std::string_view message) {
  throw FatalStop(std::string(message), s.line, s.fileLine);
}

// Tells the observer of a definition at the place of its digits (none for
// an unnumbered line).
void define(AnalysisContext& ctx, long statement, long column, int length) {
  ctx.store.recordDefinition(statement);
  ctx.diagnostics.observer.statementDefined({statement, {ctx.state.fileLine, column, length}});
}

// Finds the line's statement number, records its definition and sets the
// scan position; stops on a line without a valid number.
void statementNumber(AnalysisContext& ctx, bool unnumbered) {
  AnalysisState& s = ctx.state;
  long p = 1;
  while (charAt(s, p) == ' ') ++p;
  if (!isDigit(charAt(s, p))) {
    if (!unnumbered) fatalStop(s, kDirectStatementMessage);
    s.statementNumber = ctx.store.lastDefinedStatement();
    if (ctx.store.statementReferenceCount == 0) define(ctx, s.statementNumber, 1, 0);
    s.position = 1;
    return;
  }
  long first = p;
  s.word.clear();
  while (isDigit(charAt(s, p))) s.word.push_back(static_cast<char>(charAt(s, p++)));
  long value = digitValue(s.word);
  if (value > kMaxStatementNumber) fatalStop(s, kInvalidNumberMessage);
  define(ctx, value, first, static_cast<int>(p - first));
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
  run.observer.checkpoint();
  return got;
}

}  // namespace

void batchStart(AnalysisState& state, ReferenceStore& store, TypeDeclarations& types) {
  store.clear();
  for (auto& w : state.excludedWords) w.clear();
  state.excludedCount = 0;
  types.typeDeclarationSeen = false;
}

void analyseLine(AnalysisContext& ctx, bool unnumbered) {
  AnalysisState& s = ctx.state;
  if (unnumbered) capitalise(s.line);
  resetStatement(ctx);
  statementNumber(ctx, unnumbered);
  wordLoop(ctx);
}

void analyseSource(AnalysisRun& run) {
  AnalysisState state;
  Diagnostics diagnostics{run.observer, state.fileLine};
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
    ++state.fileLine;
    run.observer.lineStarted(state.line, state.fileLine);
    run.observer.checkpoint();
    analyseLine(ctx, run.unnumbered);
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
