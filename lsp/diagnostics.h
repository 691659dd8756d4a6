#pragma once
// The diagnostics published for a document: the checks' findings with the
// check's name as their code and its severity, and what stops the
// interpreter's reading of the program.
#include "lsp/documents.h"
#include "lsp/protocol.h"

namespace korva::lsp {

constexpr const char* kDiagnosticSource = "korvatex";

// The parameters of textDocument/publishDiagnostics for the document.
json diagnosticsParams(const Document& document, const ProgramView& view);

}  // namespace korva::lsp
