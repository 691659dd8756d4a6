/*
 * Collects folding ranges from the routines, loops and DATA blocks the view has found.
 */
#include "faces/lsp/folding.h"

namespace korva::lsp {

json foldingRanges(const ProgramView& view) {
  json out = json::array();
  auto add = [&](long first, long last, const char* kind) {
    // A range on one line has nothing to fold, such as a FOR and its NEXT on the same line.
    if (last <= first) return;
    json range = {{"startLine", first}, {"endLine", last}};
    // Only routines carry a kind; the others leave the field out.
    if (kind != nullptr) range["kind"] = kind;
    out.push_back(std::move(range));
  };
  for (const auto& r : view.routines) add(r.firstLine, r.lastLine, "region");
  for (const auto& l : view.loops) add(l.firstLine, l.lastLine, nullptr);
  for (const auto& b : view.dataBlocks) add(b.firstLine, b.lastLine, nullptr);
  return out;
}

}  // namespace korva::lsp
