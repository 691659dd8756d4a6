// Reading a program into its model, the one way every modern command
// reads one: from a path ("-" for standard input) or from the bytes of a
// file held in memory (the language server). A program saved tokenised or
// protected is read as the text it lists as. As the interpreter's LOAD
// does, blank lines and a UTF-8 byte-order mark are skipped, each with a
// note; a line over 255 characters gets a warning (LOAD stops there with
// "Line buffer overflow"); lines that go down or repeat are read in file
// order and left to the checks. A line without a number stops the reading
// ("line N has no line number (try --unnumbered)") unless `unnumbered`,
// when it goes with the numbered line before it. Whether the program's text
// is UTF-8 or PC bytes is decided once, from all its lines (textCharsetOf).
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "model/program_model.h"

namespace korva {

struct LoadOptions {
  bool unnumbered = false;
};

// A program that cannot be read at all; what() is the whole message,
// naming the program.
struct LoadError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The most bytes read of a program: the interpreter's programs fit in
// 64 KB; a text of many megabytes is still read whole.
inline constexpr size_t kMostProgramBytes = 64 * 1024 * 1024;

// Throws LoadError.
ProgramModel loadProgram(const std::string& path, const LoadOptions& options = {});

// The same for the bytes of a file; `name` names it in the model and in
// messages. Throws LoadError for a damaged tokenised program.
ProgramModel loadProgramBytes(std::string_view bytes, const std::string& name,
                              const LoadOptions& options = {});

}  // namespace korva
