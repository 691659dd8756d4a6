#include "engine/analysis/file_rules.h"

#include "engine/analysis/classify.h"
#include "engine/analysis/scanner.h"
#include "formats/xref/xref_facts.h"

namespace korva {

namespace {

// The next item of the rule's statement. A word delivered right before a
// colon (or the end of the line) is the last of its statement, so once a
// scan has set endOfStatement or endOfLine the rule gets an empty word and
// the flags stay for the word loop, which goes on with the next statement.
void nextItem(AnalysisContext& ctx) {
  AnalysisState& s = ctx.state;
  if (s.endOfStatement || s.endOfLine) {
    s.word.clear();
    return;
  }
  korva::nextItem(s, ctx.diagnostics);
}

void syntaxError(AnalysisContext& ctx) {
  reportSyntaxError(ctx.diagnostics, ctx.state.statementNumber);
}

bool isLiteral(const std::string& word) {
  return !word.empty() && word[0] == '"';
}

// Records an input/output item: two blanks in front of the text.
void recordItem(AnalysisContext& ctx, std::string_view text) {
  std::string& s = ctx.state.scratch;
  s = "  ";
  s += text;
  record(ctx, s);
}

// Records a string item of OPEN or WIDTH: a literal normalised, a variable
// as it stands.
void recordStringItem(AnalysisContext& ctx) {
  AnalysisState& s = ctx.state;
  if (isLiteral(s.word)) {
    normaliseLiteral(s.word, s.scratch);
    record(ctx, s.scratch);
  } else {
    record(ctx, s.word);
  }
}

// After a command's file name: "AS" is recorded, the options ,R ,P ,A are
// passed over, anything else is left to the word loop.
void commandSuffix(AnalysisContext& ctx) {
  AnalysisState& s = ctx.state;
  long p = s.position;
  while (charAt(s, s.position) == ' ') ++s.position;
  int c = charAt(s, s.position);
  if (c != ',' && c != 'A') {
    s.position = p;
    return;
  }
  s.word.clear();
  collectWord(s);
  if (wordIs(s.word, "AS")) {
    recordItem(ctx, "AS");
    return;
  }
  if (wordIs(s.word, ",R") || wordIs(s.word, ",P") || wordIs(s.word, ",A")) return;
  s.endOfLine = false;
  s.endOfStatement = false;
  s.position = p;
}

// DELETE in CHAIN: a statement number, or a range of two. False when a
// number is missing (reported).
bool chainDeleteRange(AnalysisContext& ctx) {
  AnalysisState& s = ctx.state;
  bool ended = s.endOfStatement || s.endOfLine;  // no number can follow
  for (;;) {
    if (!ended) nextDigits(s);
    if (ended || s.word.empty()) {
      reportMissingParameter(ctx.diagnostics, s.statementNumber);
      return false;
    }
    recordReference(ctx, ReferenceKind::ChainDelete);
    while (charAt(s, s.position) == ' ') ++s.position;
    if (charAt(s, s.position) != '-') return true;
    ++s.position;
  }
}

// The direct-mode commands whose arguments are statement numbers: which
// fields of the argument list name lines, and what separates the fields.
struct CommandNumbers {
  std::string_view word;
  ReferenceKind kind;
  char separator;
  int lineFields;  // the first this many fields name lines
};

constexpr CommandNumbers kCommandNumbers[] = {
    {"RUN ", ReferenceKind::Run, 0, 1},        {"EDIT", ReferenceKind::Edit, 0, 1},
    {"LIST", ReferenceKind::List, '-', 2},     {"LLIST ", ReferenceKind::Llist, '-', 2},
    {"DELETE", ReferenceKind::Delete, '-', 2}, {"AUTO", ReferenceKind::Auto, ',', 1},
    {"RENUM ", ReferenceKind::Renum, ',', 2},
};

// Tells the observer of the line numbers of a command ("LIST 100-200",
// "RENUM 1000,100"); the file records none of them, and the scan leaves
// the position where it was.
void commandNumbers(AnalysisContext& ctx) {
  AnalysisState& s = ctx.state;
  const CommandNumbers* command = nullptr;
  for (const auto& c : kCommandNumbers)
    if (wordIs(s.word, c.word)) command = &c;
  if (!command) return;
  long p = s.position;
  for (int field = 0; field < command->lineFields;) {
    while (charAt(s, p) == ' ') ++p;
    if (isDigit(charAt(s, p))) {
      long start = p;
      while (isDigit(charAt(s, p))) ++p;
      reportUnrecordedReference(ctx, command->kind, start, static_cast<int>(p - start));
      while (charAt(s, p) == ' ') ++p;
    }
    if (command->separator == 0 || charAt(s, p) != command->separator) return;
    ++p;
    ++field;
  }
}

}  // namespace

bool isStringItem(const TypeDeclarations& types, const std::string& word) {
  if (word.empty()) return false;
  if (word[0] == '"') return true;
  size_t n = word.size();
  if (word[n - 1] == '$' || (n >= 2 && word[n - 1] == ' ' && word[n - 2] == '$')) return true;
  if (!types.declaredKinds[kTypeString]) return false;
  int first = static_cast<unsigned char>(word[0]);
  return isLetter(first) && types.letterTypes[static_cast<size_t>(first - 'A')] == kTypeString;
}

void normaliseLiteral(const std::string& literal, std::string& out) {
  size_t close = literal.rfind('"');
  size_t end = (close == std::string::npos || close == 0) ? literal.size() : close;
  out = "  \"";
  size_t start = out.size();
  for (size_t i = 1; i < end; ++i) {
    char c = literal[i];
    out.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
  }
  if ((out.size() - start) % 2 != 0) out.push_back(' ');
  out.push_back('"');
}

void commandRule(AnalysisContext& ctx) {
  AnalysisState& s = ctx.state;
  reportCommand(ctx.diagnostics, s.statementNumber, s.word);
  commandNumbers(ctx);
  for (;;) {
    nextItem(ctx);
    if (s.word.empty()) return;
    if (isStringItem(ctx.types, s.word)) break;
  }
  if (s.parenFollows) markArray(s.word);
  record(ctx, s.word);
  if (s.endOfLine || s.endOfStatement) return;
  commandSuffix(ctx);
}

void chainRule(AnalysisContext& ctx) {
  AnalysisState& s = ctx.state;
  nextItem(ctx);
  if (wordIs(s.word, "MERGE ")) {
    record(ctx, s.word);
    nextItem(ctx);
  }
  if (s.word.empty() || !isStringItem(ctx.types, s.word)) {
    syntaxError(ctx);
    return;
  }
  recordItem(ctx, s.word);
  for (;;) {
    if (wordIs(s.word, "ALL ")) {
      recordItem(ctx, s.word);
    } else if (wordIs(s.word, "MERGE ")) {
      record(ctx, s.word);
    } else if (wordIs(s.word, "DELETE")) {
      record(ctx, s.word);
      if (!chainDeleteRange(ctx)) return;
    }
    nextItem(ctx);
    if (s.word.empty()) return;
  }
}

void openRule(AnalysisContext& ctx) {
  AnalysisState& s = ctx.state;
  for (;;) {
    nextItem(ctx);
    const std::string& w = s.word;
    if (w.empty()) return;
    // The keywords first: after a DEFSTR of their letters they would pass
    // for string variables.
    if (wordIs(w, "FOR ") || wordIs(w, "LEN ") || wordIs(w, "INPUT ")) {
      record(ctx, w);
    } else if (wordIs(w, "AS") || wordIs(w, "OUTPUT") || wordIs(w, "APPEND")) {
      recordItem(ctx, w);
    } else if (isStringItem(ctx.types, w)) {
      recordStringItem(ctx);
    } else {
      syntaxError(ctx);
    }
  }
}

void fieldRule(AnalysisContext& ctx) {
  AnalysisState& s = ctx.state;
  for (;;) {
    nextItem(ctx);
    if (s.word.empty()) return;
    if (wordIs(s.word, "AS")) {
      recordItem(ctx, s.word);
    } else if (isStringItem(ctx.types, s.word)) {
      if (s.parenFollows) markArray(s.word);
      record(ctx, s.word);
    }
  }
}

void widthRule(AnalysisContext& ctx) {
  AnalysisState& s = ctx.state;
  for (;;) {
    nextItem(ctx);
    if (s.word.empty()) return;
    if (isStringItem(ctx.types, s.word)) recordStringItem(ctx);
  }
}

}  // namespace korva
