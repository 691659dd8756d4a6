#pragma once
// Text synchronisation: didOpen, didChange (whole or incremental) and
// didClose into the document store. A program saved tokenised or
// protected is opened as the text the interpreter lists, read-only: the
// editor holds its bytes, the server reads it from its file.
#include "faces/lsp/documents.h"
#include "faces/lsp/protocol.h"

namespace korva::lsp {

// textDocument/didOpen; the document opened.
Document& openDocument(DocumentStore& store, const json& params);

// textDocument/didChange; null when the document is not open or a range
// lies outside it (the caller says so in a message to the user), the
// document otherwise.
Document* changeDocument(DocumentStore& store, const json& params);

// textDocument/didClose.
void closeDocument(DocumentStore& store, const json& params);

// The changes of a didChange's "contentChanges".
std::vector<TextChange> changesOf(const json& contentChanges);

}  // namespace korva::lsp
