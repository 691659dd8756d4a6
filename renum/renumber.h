#pragma once
// Renumbering a program as the interpreter's RENUM new, old, step does:
// the lines from `old` on get the numbers new, new + step, ..., and every
// reference to a renumbered line is rewritten. Only the digits of
// statement numbers and references change; every other byte of the file
// stays as it was (case, blanks, remarks, literals, line ends, the end
// byte, bytes above 127).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/program_model.h"

namespace korva {

struct RenumRequest {
  long newStart = 10;
  std::optional<long> oldStart;  // the first line when not given
  long step = 10;
};

struct RenumOutcome {
  std::string refusal;  // empty when renumbered
  std::string bytes;    // the renumbered program
  // References to lines that do not exist, left as written and told as
  // the interpreter tells them: "Undefined line 1234 in 560".
  std::vector<std::string> undefined;
  bool ok() const { return refusal.empty(); }
};

// Renumbers `bytes`, the file `model` was built from. Refused, with
// nothing renumbered, for a tokenised program, a model whose processing
// stopped, lines without numbers, duplicate or out-of-order lines, new
// numbers above 65529, and new numbers that would overlap or pass lines
// below `old`.
RenumOutcome renumber(std::string_view bytes, const ProgramModel& model,
                      const RenumRequest& request);

}  // namespace korva
