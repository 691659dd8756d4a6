#pragma once
// Completion: after GOTO, GOSUB, THEN, ELSE, RESTORE, RUN and the like the
// program's line numbers (with their remarks); elsewhere the reserved
// words and the program's names.
#include "lsp/protocol.h"

namespace korva::lsp {

json completionAt(const ProgramView& view, Position at);

}  // namespace korva::lsp
