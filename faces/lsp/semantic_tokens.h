#pragma once
// Semantic tokens: reserved words, names by their type sign, line-number
// operands and the lines' own numbers, constants, strings and remarks, in
// the protocol's relative encoding.
#include "faces/lsp/protocol.h"

namespace korva::lsp {

// The legend the server announces in its capabilities.
json semanticTokensLegend();

// textDocument/semanticTokens/full.
json semanticTokens(const ProgramView& view);

}  // namespace korva::lsp
