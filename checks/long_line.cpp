/*
 * Measures each line of the model against kMostLineCharacters and reports those that are longer,
 * in file order.
 */
#include "checks/long_line.h"

#include "reading/interpreter/tokeniser.h"

namespace korva {

std::vector<Finding> checkLongLine(const ProgramModel& model) {
  std::vector<Finding> out;
  for (size_t i = 0; i < model.lines.size(); ++i) {
    const size_t length = model.lines[i].size();
    // A line of exactly the limit still passes.
    if (length <= kMostLineCharacters) continue;
    out.push_back({static_cast<long>(i) + 1, static_cast<long>(kMostLineCharacters) + 1,
                   "the line has " + std::to_string(length) + " characters, more than the " +
                       std::to_string(kMostLineCharacters) +
                       " the interpreter's LOAD takes: it stops here with \"Line buffer "
                       "overflow\" and the rest of the program is lost"});
  }
  return out;
}

}  // namespace korva
