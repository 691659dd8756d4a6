/*
 * Turns the view's tokens into the protocol's flat number list, five numbers each: line delta,
 * column delta, length, type and modifier bits. The enums and the legend describe the same
 * numbering from two sides, so they have to change together. The position of the last token
 * written is carried along, because each token is placed relative to it.
 */
#include "faces/lsp/semantic_tokens.h"

namespace korva::lsp {

namespace {

// Indexes into the legend's types and bits of its modifiers.
enum Type { kKeyword, kVariable, kFunction, kNumber, kString, kComment, kLabel };
// Each value is one bit: 4 is bit 2, the third entry of tokenModifiers.
enum Modifier : unsigned {
  kDeclaration = 1,
  kStringType = 2,
  kIntegerType = 4,
  kSingleType = 8,
  kDoubleType = 16,
};

unsigned signModifier(char sign) {
  switch (sign) {
    case '$':
      return kStringType;
    case '%':
      return kIntegerType;
    case '!':
      return kSingleType;
    case '#':
      return kDoubleType;
    default:
      return 0;
  }
}

}  // namespace

json semanticTokensLegend() {
  return {
      {"tokenTypes", {"keyword", "variable", "function", "number", "string", "comment", "label"}},
      {"tokenModifiers", {"declaration", "stringType", "integerType", "singleType", "doubleType"}}};
}

json semanticTokens(const ProgramView& view) {
  std::vector<long> data;
  data.reserve(view.tokens.size() * 5);
  long line = 0, column = 0;
  for (const auto& t : view.tokens) {
    // Skipped before line and column are updated, so the next delta still counts from the last
    // token written.
    if (t.place.length <= 0) continue;
    int type = kKeyword;
    unsigned modifiers = 0;
    switch (t.kind) {
      case TokenKind::Keyword:
        type = kKeyword;
        break;
      case TokenKind::Name:
        type = kVariable;
        modifiers = signModifier(t.sign);
        break;
      case TokenKind::LineNumber:
        type = kLabel;
        break;
      case TokenKind::Definition:
        type = kLabel;
        modifiers = kDeclaration;
        break;
      case TokenKind::Number:
        type = kNumber;
        break;
      case TokenKind::String:
        type = kString;
        break;
      case TokenKind::Remark:
        type = kComment;
        break;
    }
    long deltaLine = t.place.line - line;
    // The column is relative only within a line: tokens at 0:3, 0:8 and 1:2 give the deltas 0,3
    // then 0,5 then 1,2.
    long deltaColumn = deltaLine == 0 ? t.place.column - column : t.place.column;
    data.insert(data.end(),
                {deltaLine, deltaColumn, t.place.length, type, static_cast<long>(modifiers)});
    line = t.place.line;
    column = t.place.column;
  }
  return {{"data", data}};
}

}  // namespace korva::lsp
