/*
 * Decides under which name a scanned word is recorded and which rule then reads on in the line.
 * classifyWord tries the reserved-word table first, then the special forms, and last a function or
 * a variable. A reserved word may grow into a longer phrase before its attributes pick the rule.
 * The steps share AnalysisState: they rewrite the word, its columns and the scan position in
 * place, and reuse the scratch and bare buffers, whose contents last only until the next step that
 * fills them.
 */
#include "engine/analysis/classify.h"

#include "engine/analysis/file_rules.h"
#include "engine/analysis/scanner.h"
#include "engine/analysis/statement_rules.h"

namespace korva {

namespace {

bool startsWith(const std::string& text, std::string_view prefix) {
  return text.size() >= prefix.size() && std::string_view(text).substr(0, prefix.size()) == prefix;
}

void recordWord(AnalysisContext& ctx) {
  record(ctx, ctx.state.word);
  if (wordIs(ctx.state.word, "ERL ")) readNumberList(ctx);
}

// SPC( and TAB(, and USR with a digit: the word stands for a table entry.
int entryForSpecialForm(AnalysisContext& ctx) {
  std::string& w = ctx.state.word;
  // The table entry includes the parenthesis, so "TAB " is looked up as "TAB(". Without one
  // following, the word is left as it is and classifyWord takes it for a variable.
  if (ctx.state.parenFollows && (wordIs(w, "SPC ") || wordIs(w, "TAB "))) {
    w.back() = '(';
    return ctx.words.findReservedWord(w);
  }
  if (startsWith(w, "USR") && (w.back() == ' ' || isDigit(static_cast<unsigned char>(w.back())))) {
    // The whole word becomes the entry: blanking only its fourth character
    // would leave a name such as 'USR 2 ' that is neither the reserved word
    // nor a variable.
    w = "USR ";
    return ctx.words.findReservedWord(w);
  }
  return 0;
}

void classifyFunction(AnalysisContext& ctx) {
  AnalysisState& s = ctx.state;
  // The checks apply to the part after FN: "FNAB" is checked as "AB", but the whole word is
  // recorded.
  s.scratch.assign(s.word, 2);
  checkNotReserved(ctx, s.scratch);
  checkTypeSuffix(ctx, s.scratch);
  record(ctx, s.word);
}

void classifyVariable(AnalysisContext& ctx) {
  AnalysisState& s = ctx.state;
  checkTypeSuffix(ctx, s.word);
  // The mark goes on after the suffix check, which looks at the end of the name, and before the
  // comparison below, so an excluded "A " does not exclude the array "A() ".
  if (s.parenFollows) markArray(s.word);
  for (int i = 0; i < s.excludedCount; ++i)
    if (s.excludedWords[static_cast<size_t>(i)] == s.word) return;
  record(ctx, s.word);
}

// DEF followed by a word that makes no table entry: DEF USRn and DEF FNname.
// Returns true when the word was handled here.
bool defineForm(AnalysisContext& ctx) {
  AnalysisState& s = ctx.state;
  if (startsWith(s.phrase, "DEF USR")) {
    s.scratch = "DEF USR ";
    s.wordEnd = s.phraseEnd;
    record(ctx, s.scratch);
    return true;
  }
  if (!startsWith(s.phrase, "DEF FN")) return false;
  // One phrase gives two records. For "DEF FNAB" the checks see "AB", then "DEF FN" and "FNAB" are
  // recorded, with the word columns set before each record to cover just that part.
  long end = s.phraseEnd;
  long functionStart = s.phraseWordStart;
  s.scratch.assign(s.phrase, 6);  // the name without DEF and FN
  checkNotReserved(ctx, s.scratch);
  checkTypeSuffix(ctx, s.scratch);
  s.scratch.assign(s.phrase, 4);  // the function name, FN included
  s.word = "DEF FN";
  s.wordEnd = functionStart + 2;
  record(ctx, s.word);
  s.wordStart = functionStart;
  s.wordEnd = end;
  record(ctx, s.scratch);
  // Moves the scan past the function name, so that the word loop does not deliver it a second
  // time.
  s.position = end;
  return true;
}

void applyAttribute(AnalysisContext& ctx, unsigned attributes) {
  // The first matching bit wins, so an entry with several of them runs a single rule.
  if (attributes & kRemark) {
    ctx.state.endOfLine = true;
  } else if (attributes & kCommand) {
    commandRule(ctx);
  } else if (attributes & kNumberList) {
    readNumberList(ctx);
  } else if (attributes & kSpecial) {
    specialStatement(ctx);
  }
}

void classifyReserved(AnalysisContext& ctx, int k) {
  AnalysisState& s = ctx.state;
  // In this mode no phrase is joined and no attribute is applied; only ERL still reads its number
  // list, through recordWord.
  if (s.plainWordMode) {
    if (s.declarationMode) reportSyntaxError(ctx.diagnostics, s.statementNumber);
    recordWord(ctx);
    return;
  }
  unsigned a = ctx.words.attributes(k);
  while (a & kPhraseStart) {
    // With the bit cleared, the loop goes round again only if the joined phrase is itself the
    // start of a longer one.
    a &= ~static_cast<unsigned>(kPhraseStart);
    // Either flag means the word was the last of its statement, and joining would reach across the
    // colon.
    if (s.endOfLine || s.endOfStatement) break;
    const std::string& phrase = peekWord(s);
    int joined = phrase.empty() ? 0 : ctx.words.findReservedWord(phrase);
    if (joined == 0) {
      if (wordIs(s.word, "DEF ") && defineForm(ctx)) return;
      break;
    }
    s.word = phrase;
    // The scan moves on only once the phrase is found in the table; a second word that does not
    // join stays in the line to be classified by itself.
    s.position = s.phraseEnd;
    s.wordEnd = s.phraseEnd;
    a = ctx.words.attributes(joined);
  }
  if (a == 0) {
    recordWord(ctx);
    return;
  }
  // Recording comes before the rule because rules such as commandRule overwrite state.word with
  // the items they read.
  record(ctx, s.word);
  applyAttribute(ctx, a);
}

}  // namespace

void markArray(std::string& name) {
  if (!name.empty() && name.back() == ' ') {
    name.back() = '(';
    name += ") ";
  } else {
    name += "()";
  }
}

void checkNotReserved(AnalysisContext& ctx, const std::string& name) {
  if (ctx.words.findReservedWord(name) != 0)
    reportSyntaxError(ctx.diagnostics, ctx.state.statementNumber);
}

void checkTypeSuffix(AnalysisContext& ctx, std::string& name) {
  size_t n = name.size();
  if (n == 0) return;
  bool filled = name.back() == ' ';
  if (filled && n < 2) return;
  int c = static_cast<unsigned char>(filled ? name[n - 2] : name[n - 1]);
  if (!isTypeSuffix(c)) return;
  std::string& bare = ctx.state.bare;
  // Brings the name without its suffix to the padded form used for look-up: "AB$ " gives "AB" and
  // "END%" gives "END ".
  if (filled) {
    bare.assign(name, 0, n - 2);
  } else {
    bare.assign(name, 0, n - 1);
    bare.push_back(' ');
  }
  if (ctx.words.findReservedWord(bare) == 0) return;
  if (wordIs(name, "WIDTH#") || wordIs(name, "CLOSE#")) {
    // The caller's string is replaced, so classifyVariable goes on to record "WIDTH " in place of
    // "WIDTH#".
    name = bare;
    return;
  }
  reportSyntaxError(ctx.diagnostics, ctx.state.statementNumber);
}

void classifyWord(AnalysisContext& ctx) {
  AnalysisState& s = ctx.state;
  int k = ctx.words.findReservedWord(s.word);
  if (k == 0) k = entryForSpecialForm(ctx);
  if (k != 0) {
    classifyReserved(ctx, k);
  } else if (startsWith(s.word, "FN")) {
    classifyFunction(ctx);
  } else {
    classifyVariable(ctx);
  }
}

}  // namespace korva
