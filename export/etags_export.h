#pragma once
// The Emacs TAGS format of the same entries as the tags file: one section
// per program, each entry the start of its line up to the tag, the tag name
// and its line number.
#include <string>
#include <vector>

#include "model/program_model.h"

namespace korva {

// Throws std::invalid_argument for a program name that a section header
// cannot hold (a line end or a form feed in it).
std::string etagsExport(const std::vector<ProgramModel>& models);

}  // namespace korva
