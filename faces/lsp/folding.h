#pragma once
// Folding ranges: the routines, FOR/NEXT and WHILE/WEND loops, DATA blocks.
#include "faces/lsp/protocol.h"

namespace korva::lsp {

json foldingRanges(const ProgramView& view);

}  // namespace korva::lsp
