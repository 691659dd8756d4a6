/*
 * Resolves the cursor to a line number first and to a name only when no number stands there.
 */
#include "faces/lsp/definition.h"

namespace korva::lsp {

json definitionAt(const ProgramView& view, const std::string& uri, Position at) {
  // Zero passes the test below as a line number, so -1 marks "none".
  long number = -1;
  if (const LineOperand* o = view.operandAt(at.line, at.character)) {
    number = o->target;
  } else if (const LineDefinition* d = view.definitionAt(at.line, at.character)) {
    number = d->number;
  }
  if (number >= 0) {
    const LineDefinition* d = view.definitionOf(number);
    // An operand naming an undefined line ends here with null; names are not tried.
    if (d == nullptr) return nullptr;
    return json::array({locationJson(uri, d->place)});
  }
  const NameFacts* n = view.nameAt(at.line, at.character);
  if (n == nullptr) return nullptr;
  json out = json::array();
  // The order of the lists is the order of the results: DEF FN, DIM, then assignments.
  for (const auto* places : {&n->definitions, &n->dims, &n->assignments}) {
    for (const auto& p : *places) out.push_back(locationJson(uri, p));
  }
  if (out.empty()) return nullptr;
  return out;
}

}  // namespace korva::lsp
