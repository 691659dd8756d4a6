#pragma once
// What a renumbering leaves pointing at the old lines, because the
// interpreter's RENUM does not rewrite it: the line of CHAIN and CHAIN
// MERGE (an ordinary constant), a number compared with ERL from its left
// (`IF 100 = ERL`, a constant to the interpreter), and a line number written
// inside a string (a key definition such as KEY 2,"GOTO 60", a command
// built for RUN or CHAIN), found by reading the string's text as the
// interpreter would read it as a line. Each is told with its place.
#include <string>
#include <utility>
#include <vector>

#include "model/program_model.h"

namespace korva {

struct RenumHazard {
  SourcePlace place;  // in the line as read
  std::string text;   // "CHAIN line 1780 is not renumbered (now 1150)"
};

// The hazards of renumbering `model` with `numbers` (old -> new,
// ascending), in file order; a line that keeps its number gives none.
std::vector<RenumHazard> renumHazards(const ProgramModel& model,
                                      const std::vector<std::pair<long, long>>& numbers);

}  // namespace korva
