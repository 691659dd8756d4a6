#include "lsp/diagnostics.h"

#include "lsp/text_codec.h"

namespace korva::lsp {

json diagnosticsParams(const Document& document, const ProgramView& view) {
  json list = json::array();
  if (!document.note.empty()) {
    list.push_back({{"range", rangeJson({0, 0, 0})},
                    {"severity", static_cast<int>(DiagnosticLevel::Information)},
                    {"source", kDiagnosticSource},
                    {"message", document.note}});
  }
  for (const auto& d : view.diagnostics) {
    json item = {{"range", rangeJson(d.place)},
                 {"severity", static_cast<int>(d.level)},
                 {"source", kDiagnosticSource},
                 {"message", pcToUtf8(d.message)}};
    if (!d.code.empty()) item["code"] = d.code;
    list.push_back(std::move(item));
  }
  return {{"uri", document.uri}, {"version", document.version}, {"diagnostics", list}};
}

}  // namespace korva::lsp
