/*
 * Builds the JSON text of a publishDiagnostics notification by hand: the document's note comes
 * first, if there is one, then the view's diagnostics in their order, each turned into a JSON item
 * and appended.
 */
#include "lsp/diagnostics.h"

#include "lsp/text_codec.h"

namespace korva::lsp {

namespace {

json diagnosticJson(const TextPlace& place, DiagnosticLevel level, const std::string& code,
                    const std::string& message) {
  json item = {{"range", rangeJson(place)},
               {"severity", static_cast<int>(level)},
               {"source", kDiagnosticSource},
               {"message", pcToUtf8(message)}};
  if (!code.empty()) item["code"] = code;
  return item;
}

std::string dumped(const json& value) {
  // The replace handler puts U+FFFD in place of invalid UTF-8; the default one would throw and
  // lose the whole message.
  return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace

std::string diagnosticsMessage(const Document& document, const ProgramView& view) {
  std::string text =
      R"({"jsonrpc":"2.0","method":"textDocument/publishDiagnostics","params":{"uri":)" +
      dumped(document.uri) + R"(,"version":)" + std::to_string(document.version) +
      R"(,"diagnostics":[)";
  bool first = true;
  auto add = [&](const json& item) {
    // The comma goes before an item, so an empty list stays "[]" and no comma trails.
    if (!first) text += ',';
    first = false;
    text += dumped(item);
  };
  if (!document.note.empty()) {
    add(diagnosticJson({0, 0, 0}, DiagnosticLevel::Information, "", document.note));
  }
  for (const auto& d : view.diagnostics) add(diagnosticJson(d.place, d.level, d.code, d.message));
  text += "]}}";
  return text;
}

}  // namespace korva::lsp
