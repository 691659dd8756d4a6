/*
 * Tallies the operands that name each defined line, then turns each tally into a lens with a title
 * and a command.
 */
#include "faces/lsp/code_lens.h"

#include <map>

namespace korva::lsp {

json codeLenses(const ProgramView& view, const std::string& uri) {
  std::map<long, json> byLine;
  std::map<long, size_t> counts;
  for (const auto& o : view.operands) {
    // Operands whose target has no definition are left out, so the definition looked up again
    // below is not null.
    if (!o.invalid && view.definitionOf(o.target) != nullptr) ++counts[o.target];
  }
  json out = json::array();
  // The map is ordered by line number, and so are the lenses.
  for (const auto& [number, count] : counts) {
    const LineDefinition* d = view.definitionOf(number);
    json locations = json::array();
    for (const LineOperand* o : view.operandsTo(number))
      locations.push_back(locationJson(uri, o->place));
    std::string title = std::to_string(count) + (count == 1 ? " reference" : " references");
    out.push_back(
        {{"range", rangeJson(d->place)},
         {"command",
          {{"title", title},
           {"command", kShowReferences},
           {"arguments", {uri, positionJson(d->place.line, d->place.column), locations}}}}});
  }
  return out;
}

}  // namespace korva::lsp
