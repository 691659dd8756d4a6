/*
 * Puts the remark of the target line after each flow operand in the requested lines, both ends
 * included.
 */
#include "faces/lsp/inlay_hints.h"

#include "faces/lsp/text_codec.h"
#include "reading/interpreter/statements.h"

namespace korva::lsp {

json inlayHints(const ProgramView& view, long first, long last) {
  json out = json::array();
  for (const auto& o : view.operands) {
    if (o.place.line < first || o.place.line > last || !isFlowKind(o.kind)) continue;
    long line = view.lineOf(o.target);
    if (line < 0) continue;
    std::string remark = view.remarkNear(line);
    // Undefined targets and those without a remark get no hint.
    if (remark.empty()) continue;
    // Cutting comes before the conversion to UTF-8, so it cannot split a multi-byte character. The
    // ellipsis takes the freed place, keeping the label within kHintWidth characters.
    bool cut = remark.size() > kHintWidth;
    if (cut) remark.resize(kHintWidth - 1);
    std::string label = pcToUtf8(remark) + (cut ? "…" : "");
    out.push_back({{"position", positionJson(o.place.line, o.place.column + o.place.length)},
                   {"label", label},
                   {"paddingLeft", true}});
  }
  return out;
}

}  // namespace korva::lsp
