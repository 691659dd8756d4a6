#pragma once
// Call hierarchy: the routines GOSUB (and the event traps) call, their
// callers and their callees. A call made outside every routine comes from
// the main program.
#include <string>

#include "faces/lsp/protocol.h"

namespace korva::lsp {

// textDocument/prepareCallHierarchy: the routine at a GOSUB operand, at
// its entry's number or holding the line; null when none.
json prepareCallHierarchyAt(const ProgramView& view, const std::string& uri, Position at);

// callHierarchy/incomingCalls and outgoingCalls of an item made above.
json incomingCallsOf(const ProgramView& view, const std::string& uri, const json& item);
json outgoingCallsOf(const ProgramView& view, const std::string& uri, const json& item);

}  // namespace korva::lsp
