#pragma once
// A program's lines in the order the interpreter's LOAD keeps them: by
// statement number, a later line with the same number replacing the
// earlier one. The lines are moved whole, byte for byte; a program whose
// reading stopped (a line without a number) is not ordered.
#include <string>
#include <string_view>

#include "model/program_model.h"

namespace korva {

struct LoadOrder {
  std::string bytes;  // the program in that order; the bytes after its last line kept at the end
  long moved = 0;     // statement lines that changed place
  long replaced = 0;  // statement lines dropped for a later one with the same number
  bool ok = false;    // false when the lines are not the file's
};

// `bytes` is the file `model` was built from.
LoadOrder loadOrder(std::string_view bytes, const ProgramModel& model);

}  // namespace korva
