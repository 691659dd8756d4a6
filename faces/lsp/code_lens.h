#pragma once
// Code lens: "N references" above each line that an operand names; the
// lens runs the client's show-references command at the line.
#include <string>

#include "faces/lsp/protocol.h"

namespace korva::lsp {

// The lens's command; its arguments are the URI, the line's position and
// the locations of the references.
constexpr const char* kShowReferences = "korvatex.showReferences";

json codeLenses(const ProgramView& view, const std::string& uri);

}  // namespace korva::lsp
