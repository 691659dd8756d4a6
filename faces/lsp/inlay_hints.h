#pragma once
// Inlay hints: after a jump or call operand (GOTO 1000), the remark of the
// line it names, cut to a short width. Off unless the client's settings
// turn them on.
#include "faces/lsp/protocol.h"

namespace korva::lsp {

// The widest hint, in characters.
constexpr size_t kHintWidth = 24;

// textDocument/inlayHint for lines first..last.
json inlayHints(const ProgramView& view, long first, long last);

}  // namespace korva::lsp
