#pragma once
// Rename: a line number gets a new number and every reference to it the
// same (refused when the number is taken or would put the line out of
// order); a variable, array or function gets a new name at every use
// (refused when the name is a reserved word or already used).
#include <map>
#include <string>

#include "faces/lsp/protocol.h"

namespace korva::lsp {

// textDocument/prepareRename: the range and the present text, or a
// RequestError saying why nothing there can be renamed.
json prepareRenameAt(const ProgramView& view, Position at);

// textDocument/rename: the WorkspaceEdit; RequestError when refused.
json renameAt(const ProgramView& view, const std::string& uri, Position at,
              const std::string& newName);

// The edits that give the lines of `numbers` (old -> new) their new
// numbers, at their own digits and at every operand naming them.
json renumberEdits(const ProgramView& view, const std::map<long, long>& numbers);

// A WorkspaceEdit of the document's text edits.
json workspaceEdit(const std::string& uri, json edits);

}  // namespace korva::lsp
