#pragma once
// The diagnostics published for a document: the checks' findings with the
// check's name as their code and its severity, and what stops the
// interpreter's reading of the program.
#include "faces/lsp/documents.h"
#include "faces/lsp/protocol.h"

namespace korva::lsp {

constexpr const char* kDiagnosticSource = "korvatex";

// The textDocument/publishDiagnostics notification for the document, as
// its JSON text: written one diagnostic at a time, so that a program with
// thousands of findings never holds them all as JSON values.
std::string diagnosticsMessage(const Document& document, const ProgramView& view);

}  // namespace korva::lsp
