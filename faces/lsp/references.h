#pragma once
// Find references: of a line, every operand that names it (and the line's
// own number when the declaration is asked for); of a name, every use.
#include <string>

#include "faces/lsp/protocol.h"

namespace korva::lsp {

// The locations for textDocument/references; null when nothing is there.
json referencesAt(const ProgramView& view, const std::string& uri, Position at,
                  bool includeDeclaration);

// The statement number an operand or a line's own number at `at` names,
// -1 when there is none.
long lineNumberAt(const ProgramView& view, Position at);

}  // namespace korva::lsp
