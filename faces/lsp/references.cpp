/*
 * Resolves a position to a statement number or a name and lists the places that refer to it. Line
 * numbers are tried first; names are looked up when lineNumberAt gives -1.
 */
#include "faces/lsp/references.h"

namespace korva::lsp {

long lineNumberAt(const ProgramView& view, Position at) {
  if (const LineOperand* o = view.operandAt(at.line, at.character)) return o->target;
  if (const LineDefinition* d = view.definitionAt(at.line, at.character)) return d->number;
  return -1;
}

json referencesAt(const ProgramView& view, const std::string& uri, Position at,
                  bool includeDeclaration) {
  json out = json::array();
  long number = lineNumberAt(view, at);
  if (number >= 0) {
    // An operand may name an undefined line, so d can be null while operands are still listed.
    const LineDefinition* d = view.definitionOf(number);
    if (includeDeclaration && d != nullptr) out.push_back(locationJson(uri, d->place));
    for (const LineOperand* o : view.operandsTo(number)) out.push_back(locationJson(uri, o->place));
    return out;
  }
  const NameFacts* n = view.nameAt(at.line, at.character);
  // The nullptr becomes JSON null, not an empty list.
  if (n == nullptr) return nullptr;
  for (const auto& p : n->uses) out.push_back(locationJson(uri, p));
  return out;
}

}  // namespace korva::lsp
