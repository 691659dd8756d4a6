#pragma once
// Go to definition: from a line-number operand to the line it names, from
// a variable or array to the statements that assign or dimension it, from
// FNX to its DEF FN.
#include <string>

#include "faces/lsp/protocol.h"

namespace korva::lsp {

// The locations for textDocument/definition; null when nothing is there.
json definitionAt(const ProgramView& view, const std::string& uri, Position at);

}  // namespace korva::lsp
