/*
 * Judges uses of names by the keyword of the statement around them and by the spelling of the name
 * itself. notAVariable looks at the statement's keyword first and falls back on
 * unsettledStatement, while beginsWithKeyword tries the prefixes of what familyOf returns. Both
 * keyword tests go through one helper that accepts whole words only.
 */
#include "checks/name_uses.h"

#include <string_view>

#include "reading/interpreter/keyword_tokens.h"
#include "reading/interpreter/token_tables.h"

namespace korva {

namespace {

// The whole word is a keyword, in any case.
bool isKeyword(std::string_view word) {
  const KeywordMatch match = keywordAt(word);
  // The length test turns away a word that merely starts with a keyword.
  return match.token != 0 && match.length == word.size();
}

}  // namespace

bool unsettledStatement(const ProgramModel& model, std::uint32_t s) {
  const Statement& st = statementAt(model, s);
  if (st.keyword != 0 || st.pieceCount == 0) return false;
  const ModelCodeLine& line = codeLineOf(model, s);
  const Piece& first = line.reading.pieces[st.firstPiece];
  if (first.kind == PieceKind::Name) {
    std::string_view word = pieceText(model, line, first);
    // The type sign is dropped before the lookup, so that INPUT# is tried as INPUT.
    if (first.sign != 0 && !word.empty()) word.remove_suffix(1);
    if (isKeyword(word)) return true;
  }
  // An equals sign anywhere in the statement settles it, unless its first name was already found
  // to be a keyword.
  for (std::uint32_t p = st.firstPiece; p < st.firstPiece + st.pieceCount; ++p) {
    const Piece& piece = line.reading.pieces[p];
    if (piece.kind == PieceKind::Keyword && piece.token == keywordTokens().equals) return false;
  }
  return true;
}

bool beginsWithKeyword(const ModelName& name) {
  const std::string family = familyOf(name);
  const std::string_view base = std::string_view(family).substr(0, family.find('('));
  // Prefixes are tried from two characters up, so TOQ1 is caught at TO.
  for (size_t n = 2; n <= base.size(); ++n) {
    if (isKeyword(base.substr(0, n))) return true;
  }
  return false;
}

std::string familyOf(const ModelName& name) {
  // Cuts at the first parenthesis or blank, then strips the signs: an array written A$(10) goes to
  // A$, then A, and comes back as A().
  std::string text = name.text.substr(0, name.text.find_first_of("( "));
  while (!text.empty() && std::string_view("$%!#").find(text.back()) != std::string_view::npos) {
    text.pop_back();
  }
  return text + (name.array ? "()" : "");
}

bool notAVariable(const ProgramModel& model, const ModelName& name, const NameUse& use) {
  const KeywordTokens& k = keywordTokens();
  const std::uint16_t t = statementAt(model, use.statement).keyword;
  if (t == k.gosub || t == k.goto_ || t == k.defint || t == k.defsng || t == k.defdbl ||
      t == k.defstr) {
    return true;
  }
  if (t == k.line && (name.text == "B" || name.text == "BF")) return true;
  return unsettledStatement(model, use.statement);
}

bool namesWholeArrays(const ProgramModel& model, const NameUse& use) {
  const KeywordTokens& k = keywordTokens();
  const std::uint16_t t = statementAt(model, use.statement).keyword;
  return t == k.erase || t == k.get || t == k.put || t == k.call || t == k.common || t == k.chain;
}

}  // namespace korva
