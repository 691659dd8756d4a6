/*
 * Applies the rule of the BASIC statement whose word the scanner has just left in state.word.
 * specialStatement picks the rule by that word, and readNumberList records the statement numbers
 * that follow a word such as GOTO. The rules share AnalysisState and read on from its position, so
 * the word must be examined before the next scan replaces it. Type declarations end up in
 * ctx.types, arrays go through record, and both report bad syntax and then call skipStatement.
 */
#include "engine/analysis/statement_rules.h"

#include "engine/analysis/classify.h"
#include "engine/analysis/file_rules.h"
#include "engine/analysis/scanner.h"
#include "formats/xref/xref_facts.h"

namespace korva {

namespace {

void syntaxError(AnalysisContext& ctx) {
  reportSyntaxError(ctx.diagnostics, ctx.state.statementNumber);
}

// The type kind named by the last three characters of a DEF word, 0 if none.
int declaredKind(std::string_view w) {
  // Without this test size() - 3 would wrap around for a shorter word. DEFINT has even length and
  // so no fill blank, which leaves INT as its tail.
  if (w.size() < 3) return 0;
  std::string_view tail = w.substr(w.size() - 3);
  if (tail == "INT") return kTypeInteger;
  if (tail == "SNG") return kTypeSingle;
  if (tail == "DBL") return kTypeDouble;
  if (tail == "STR") return kTypeString;
  return 0;
}

bool endsLine(int c) {
  return c < 0 || c == '\'';
}

// The first letter of a range; false when the statement or line ends first.
bool findFirstLetter(AnalysisState& s, int& first) {
  for (;;) {
    int c = charAt(s, s.position);
    if (endsLine(c)) {
      s.endOfLine = true;
      return false;
    }
    if (c == ':') {
      s.endOfStatement = true;
      return false;
    }
    if (isLetter(c)) {
      // Letters count from 1, so C gives 3; position stays on the letter because findLastLetter
      // steps before it reads.
      first = c - 'A' + 1;
      return true;
    }
    ++s.position;
  }
}

// The rest of a range after its first letter: -1 for a hyphen without a
// second letter.
int findLastLetter(AnalysisState& s, int first) {
  // For "A-C" the hyphen sets last to -1 and the C returns 3; for "A," the comma returns first, a
  // range of one letter.
  int last = first;
  for (;;) {
    ++s.position;
    int c = charAt(s, s.position);
    if (endsLine(c)) {
      s.endOfLine = true;
      return last;
    }
    if (c == ':') {
      s.endOfStatement = true;
      return last;
    }
    if (c == ',') {
      ++s.position;
      return last;
    }
    if (c == '-') {
      last = -1;
    } else if (isLetter(c)) {
      ++s.position;
      return c - 'A' + 1;
    }
  }
}

// The dimension text "(...)" up to and including the first ")", filled to
// even length; false when the line ends first.
bool collectDimension(AnalysisState& s) {
  // The scanner has already taken the "(", so it is put back here: for A(10) the text becomes
  // "(10)".
  s.scratch.assign(1, '(');
  for (;;) {
    int c = charAt(s, s.position);
    if (c < 0) return false;
    s.scratch.push_back(static_cast<char>(c));
    ++s.position;
    if (c == ')') break;
  }
  evenFill(s.scratch);
  return true;
}

// The kind of the numbers after the word in state.word. THEN and ELSE
// begin a clause of their own, so an ON before them does not reach past.
ReferenceKind numberListKind(AnalysisState& s) {
  const std::string& w = s.word;
  OnForm on = s.onForm;
  // An ON form that does not pair with the word gives the plain kind: GOTO under OnEvent is
  // recorded as Goto.
  if (wordIs(w, "GOTO")) {
    if (on == OnForm::OnError) return ReferenceKind::OnErrorGoto;
    return on == OnForm::On ? ReferenceKind::OnGoto : ReferenceKind::Goto;
  }
  if (wordIs(w, "GOSUB ")) {
    if (on == OnForm::OnEvent) return ReferenceKind::OnEventGosub;
    return on == OnForm::On ? ReferenceKind::OnGosub : ReferenceKind::Gosub;
  }
  if (wordIs(w, "THEN") || wordIs(w, "ELSE")) {
    s.onForm = OnForm::None;
    return wordIs(w, "THEN") ? ReferenceKind::Then : ReferenceKind::Else;
  }
  if (wordIs(w, "RESTORE ")) return ReferenceKind::Restore;
  if (wordIs(w, "RESUME")) return ReferenceKind::Resume;
  if (wordIs(w, "RETURN")) return ReferenceKind::Return;
  if (wordIs(w, "ERL ")) return ReferenceKind::Erl;
  return ReferenceKind::Other;
}

}  // namespace

void readNumberList(AnalysisContext& ctx) {
  // The kind is settled first because nextDigits overwrites the word. ON X GOTO 100,200 thus
  // records two references of the same kind.
  ReferenceKind kind = numberListKind(ctx.state);
  for (;;) {
    nextDigits(ctx.state);
    if (ctx.state.word.empty()) return;
    recordReference(ctx, kind);
  }
}

void skipStatement(AnalysisState& s) {
  for (;;) {
    ++s.position;
    int c = charAt(s, s.position);
    if (c == ':') {
      s.endOfStatement = true;
      return;
    }
    if (endsLine(c)) {
      s.endOfLine = true;
      return;
    }
  }
}

void declareTypes(AnalysisContext& ctx, int kind) {
  AnalysisState& s = ctx.state;
  ctx.types.declaredKinds[static_cast<size_t>(kind)] = true;
  ctx.types.typeDeclarationSeen = true;
  for (;;) {
    s.endOfLine = false;
    s.endOfStatement = false;
    int first = 0;
    if (!findFirstLetter(s, first)) return;
    int last = findLastLetter(s, first);
    // Catches both a hyphen with no second letter (-1) and a backward range such as C-A, where 1
    // is less than 3.
    if (last < first) {
      syntaxError(ctx);
      skipStatement(s);
      return;
    }
    for (int letter = first; letter <= last; ++letter)
      ctx.types.letterTypes[static_cast<size_t>(letter - 1)] = kind;
    // findLastLetter may set a flag and still return a valid range, so the letters are stored
    // before the flags are tested.
    if (s.endOfLine || s.endOfStatement) return;
  }
}

void declareArrays(AnalysisContext& ctx) {
  AnalysisState& s = ctx.state;
  nextWord(s);
  for (;;) {
    // An empty word has parenFollows false, so a DIM with no array at all is an error, while an
    // empty word after an array ends the list normally.
    if (!s.parenFollows) {
      syntaxError(ctx);
      skipStatement(s);
      return;
    }
    checkNotReserved(ctx, s.word);
    checkTypeSuffix(ctx, s.word);
    markArray(s.word);
    record(ctx, s.word);
    if (!collectDimension(s)) {
      syntaxError(ctx);
      skipStatement(s);
      return;
    }
    s.scratch.insert(0, s.word);
    record(ctx, s.scratch);
    nextWord(s);
    if (s.word.empty()) return;
  }
}

void specialStatement(AnalysisContext& ctx) {
  AnalysisState& s = ctx.state;
  // This refers to state.word itself, which a rule may replace while scanning, so no branch reads
  // it after its rule has run.
  const std::string& w = s.word;
  if (wordIs(w, "DATA") || wordIs(w, "PLAY")) {
    s.plainWordMode = true;
  } else if (wordIs(w, "CHAIN ")) {
    chainRule(ctx);
  } else if (wordIs(w, "COMMON")) {
    s.plainWordMode = true;
    s.declarationMode = true;
  } else if (w.compare(0, 3, "DEF") == 0) {
    int kind = declaredKind(w);
    if (kind == 0) {
      reportInvalidParameter(ctx.diagnostics, s.statementNumber);
    } else {
      declareTypes(ctx, kind);
    }
  } else if (wordIs(w, "DIM ")) {
    declareArrays(ctx);
  } else if (wordIs(w, "FIELD ")) {
    fieldRule(ctx);
  } else if (wordIs(w, "LINE")) {
    // The entries are written in the filled form in which the scanner delivers words, hence the
    // blank after B.
    s.excludedWords[0] = "B ";
    s.excludedWords[1] = "BF";
    s.excludedCount = 2;
  } else if (wordIs(w, "OPEN")) {
    openRule(ctx);
  } else if (wordIs(w, "WIDTH ")) {
    widthRule(ctx);
  }
}

}  // namespace korva
