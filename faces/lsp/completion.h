#pragma once
// Completion: after GOTO, GOSUB, THEN, ELSE, RESTORE, RUN and the like the
// program's line numbers (with their remarks); elsewhere the reserved
// words and the program's names.
#include "faces/lsp/protocol.h"

namespace korva::lsp {

// `byBlank`: the editor asks because a blank was typed, the trigger
// character announced for the line numbers; elsewhere it gets nothing.
json completionAt(const ProgramView& view, Position at, bool byBlank = false);

}  // namespace korva::lsp
