#pragma once
// Code actions: "Renumber program", RENUM 10,,10 through the program's
// renumbering, and "Renumber lines in selection", the selected lines
// numbered on from the first one's number with the widest step of 10, 5,
// 2 or 1 that keeps them below the next line, every reference changed;
// and the quick fix of a function nothing calls on a line of its own:
// deleting that line.
#include <string>

#include "faces/lsp/documents.h"
#include "faces/lsp/protocol.h"

namespace korva::lsp {

constexpr const char* kRenumberProgram = "Renumber program";
constexpr const char* kRenumberSelection = "Renumber lines in selection";

// textDocument/codeAction for the range of `params`.
// `unnumbered`: lines without a number go with the line before them.
json codeActionsFor(const Document& document, const ProgramView& view, const json& params,
                    bool unnumbered = false);

// The edits that turn `before` into `after` (lines of PC bytes with the
// same count), one for each changed line, covering only what changed.
json lineEdits(const std::vector<std::string>& before, const std::vector<std::string>& after);

}  // namespace korva::lsp
