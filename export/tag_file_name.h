#pragma once
// The name of a program as a tags file holds it. Vim expands a tag's file
// name before it opens it: backquotes run a shell command, $NAME is
// replaced by the variable, a leading ~ by a home directory, and [...] is a
// pattern that may match another file. A name is written so that the
// expansion gives it back unchanged (a dollar sign as [$], a bracket as
// [[], a leading ~ as ./~); a name that cannot be written so (a backquote,
// a backslash where the name is expanded, a brace beside an escape) is
// refused. * and ? are written as they are: they match the program's own
// file, which Vim then opens, or more than one, when Vim keeps the name.
// Emacs expands only a leading ~ of the names of a TAGS file.
#include <string>

namespace korva {

// Throws std::invalid_argument with a message that names the program.
std::string vimTagFileName(const std::string& name);
std::string etagsFileName(const std::string& name);

}  // namespace korva
