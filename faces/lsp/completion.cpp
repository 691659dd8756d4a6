#include "faces/lsp/completion.h"


#include "faces/lsp/keyword_help.h"
#include "faces/lsp/text_codec.h"
#include "reading/interpreter/statements.h"
#include "reading/interpreter/token_tables.h"

namespace korva::lsp {

namespace {

// Completion item kinds of the protocol.
constexpr int kItemKeyword = 14;
constexpr int kItemVariable = 6;
constexpr int kItemFunction = 3;
constexpr int kItemReference = 18;

// The words after which the interpreter reads a line number (its own
// tokeniser's rule).
bool takesLineNumber(std::string_view word) {
  return takesLineNumbers(tokenOf(word));
}

// The reserved word that stands last before the cursor on its line.
const KeywordUse* keywordBefore(const ProgramView& view, Position at) {
  const KeywordUse* found = nullptr;
  for (const auto& k : view.keywords) {
    if (k.place.line == at.line && k.place.column + k.place.length <= at.character) found = &k;
  }
  return found;
}

// True when nothing but line numbers (and the commas of a list) stands
// between the word and the cursor, as the interpreter read the line.
bool operandFollows(const ProgramView& view, const KeywordUse& k, Position at) {
  long from = k.place.column + k.place.length;
  for (const auto& t : view.tokens) {
    if (t.place.line != at.line || t.place.column < from || t.place.column >= at.character)
      continue;
    if (t.kind != TokenKind::LineNumber && t.kind != TokenKind::Number) return false;
  }
  return true;
}

json lineNumbers(const ProgramView& view) {
  json items = json::array();
  for (const auto& d : view.definitions) {
    std::string remark = view.remarkNear(d.place.line);
    json item = {{"label", std::to_string(d.number)},
                 {"kind", kItemReference},
                 {"detail", lineText(view, d.place.line)}};
    if (!remark.empty()) item["documentation"] = pcToUtf8(remark);
    // Sorted by number, not as text.
    char key[8];
    std::snprintf(key, sizeof key, "%05ld", d.number);
    item["sortText"] = key;
    items.push_back(std::move(item));
  }
  return items;
}

json wordsAndNames(const ProgramView& view) {
  json items = json::array();
  for (const auto& n : view.names) {
    std::string label = n.name + (n.array ? "(" : "");
    items.push_back({{"label", n.name},
                     {"insertText", label},
                     {"kind", n.function ? kItemFunction : kItemVariable},
                     {"detail", n.typeName + (n.array      ? " array"
                                              : n.function ? " function"
                                                           : "")}});
  }
  for (const auto& w : reservedWords()) {
    json item = {{"label", w}, {"kind", kItemKeyword}};
    std::string_view help = keywordHelp(w);
    if (!help.empty()) item["detail"] = std::string(help);
    items.push_back(std::move(item));
  }
  return items;
}

}  // namespace

json completionAt(const ProgramView& view, Position at, bool byBlank) {
  bool lines = false;
  if (at.line >= 0 && static_cast<size_t>(at.line) < view.lines.size()) {
    const KeywordUse* k = keywordBefore(view, at);
    lines = k != nullptr && takesLineNumber(k->word) && operandFollows(view, *k, at);
  }
  json items = lines ? lineNumbers(view) : byBlank ? json::array() : wordsAndNames(view);
  return {{"isIncomplete", false}, {"items", std::move(items)}};
}

}  // namespace korva::lsp
