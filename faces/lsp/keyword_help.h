#pragma once
// One line on what each reserved word of the interpreter does, for hovers
// and completion.
#include <string_view>

namespace korva::lsp {

// The line for `word` (in capitals); empty for a word without one.
std::string_view keywordHelp(std::string_view word);

}  // namespace korva::lsp
