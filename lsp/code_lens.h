#pragma once
// Code lens: "N references" above each line that an operand names; the
// lens runs the client's show-references command at the line.
#include <string>

#include "lsp/protocol.h"

namespace korva::lsp {

json codeLenses(const ProgramView& view, const std::string& uri);

}  // namespace korva::lsp
