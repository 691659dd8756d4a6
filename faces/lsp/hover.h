#pragma once
// Hover: on a line number, the line's text, its remark and how many places
// jump or call there; on a variable, its type, DIM bounds and how often it
// is assigned and used; on a reserved word, one line of what it does.
#include "faces/lsp/protocol.h"

namespace korva::lsp {

// The result of textDocument/hover; null when nothing is there.
json hoverAt(const ProgramView& view, Position at);

}  // namespace korva::lsp
