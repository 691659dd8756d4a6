#pragma once
// A tags file for vi, Vim, Neovim and other ctags readers: the !_TAG_
// header, then the entries of every program sorted by name (byte order),
// each addressed by its line number.
#include <string>
#include <vector>

#include "model/program_model.h"

namespace korva {

// Throws std::invalid_argument for a program name that a tags line cannot
// hold or Vim cannot be kept from expanding (export/tag_file_name.h).
std::string tagsExport(const std::vector<ProgramModel>& models);

// A tag name as a tags line holds it: backslash doubled, tab and the other
// control characters as \t or \xHH.
std::string tagsEscapedName(std::string_view name);

}  // namespace korva
