/*
 * Builds the publishDiagnostics notification by appending JSON text piece by piece. The document's
 * note, if there is one, comes first and the view's diagnostics follow in their own order.
 */
#include "faces/lsp/diagnostics.h"

#include "faces/lsp/text_codec.h"

namespace korva::lsp {

namespace {

// Compact output; bytes that are not valid UTF-8 become replacement characters, where the
// library's default handler would throw and lose the whole message.
std::string dumped(const json& value) {
  return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

void appendPosition(std::string& text, long line, long character) {
  text +=
      R"({"line":)" + std::to_string(line) + R"(,"character":)" + std::to_string(character) + "}";
}

// One diagnostic as JSON text, written directly: a program may have
// thousands, and a JSON value for each costs more than the rest of the
// rebuild.
void appendDiagnostic(std::string& text, const TextPlace& place, DiagnosticLevel level,
                      const std::string& code, const std::string& message) {
  text += R"({"range":{"start":)";
  appendPosition(text, place.line, place.column);
  text += R"(,"end":)";
  // The end is exclusive: column 18 with length 2 gives 18 to 20.
  appendPosition(text, place.line, place.column + place.length);
  // The level is sent as its number, so the enum's values must stay those of the protocol. The
  // source goes in without escaping and must hold no quote or backslash.
  text += R"(},"severity":)" + std::to_string(static_cast<int>(level)) + R"(,"source":")" +
          kDiagnosticSource + R"(","message":)" + dumped(pcToUtf8(message));
  if (!code.empty()) text += R"(,"code":)" + dumped(code);
  text += '}';
}

}  // namespace

std::string diagnosticsMessage(const Document& document, const ProgramView& view) {
  std::string text =
      R"({"jsonrpc":"2.0","method":"textDocument/publishDiagnostics","params":{"uri":)" +
      dumped(document.uri) + R"(,"version":)" + std::to_string(document.version) +
      R"(,"diagnostics":[)";
  bool first = true;
  auto add = [&](const TextPlace& place, DiagnosticLevel level, const std::string& code,
                 const std::string& message) {
    // Commas go before every entry but the first; with no entries the list is "[]", which makes
    // the client clear what it showed before.
    if (!first) text += ',';
    first = false;
    appendDiagnostic(text, place, level, code, message);
  };
  if (!document.note.empty()) add({0, 0, 0}, DiagnosticLevel::Information, "", document.note);
  for (const auto& d : view.diagnostics) add(d.place, d.level, d.code, d.message);
  text += "]}}";
  return text;
}

}  // namespace korva::lsp
