/*
 * Two walks over the program's lines in file order: one finds repeated numbers through a table
 * indexed by number, the other compares neighbours. Both pass over unnumbered lines (place length
 * 0), whose number is borrowed from the line before. The faults point into `model.statements`, so
 * they must not outlive it.
 */
#include "model/line_faults.h"

namespace korva {

std::vector<LineFault> duplicateLines(const ProgramModel& model) {
  std::vector<LineFault> out;
  // By number (every line's number is at most 65529 in a model).
  std::vector<const ModelStatement*> first(static_cast<size_t>(kHighestLineNumber) + 1, nullptr);
  for (const auto& s : model.statements) {
    if (s.place.length == 0 || s.number < 0 || s.number > kHighestLineNumber) continue;
    const ModelStatement*& earlier = first[static_cast<size_t>(s.number)];
    if (!earlier) {
      earlier = &s;
      continue;
    }
    const auto& p = earlier->place;
    out.push_back({&s, "line " + std::to_string(s.number) + " is defined again (first at " +
                           std::to_string(p.fileLine) + ":" + std::to_string(p.column) +
                           "); only this one is kept"});
  }
  return out;
}

std::vector<LineFault> linesOutOfOrder(const ProgramModel& model) {
  std::vector<LineFault> out;
  const ModelStatement* before = nullptr;
  for (const auto& s : model.statements) {
    if (s.place.length == 0) continue;
    if (before && s.number < before->number) {
      out.push_back({&s, "line " + std::to_string(s.number) + " follows line " +
                             std::to_string(before->number) + "; BASIC sorts it before that line"});
    }
    // The line that went down becomes the new measure: of 30, 10, 20 only 10 is reported.
    before = &s;
  }
  return out;
}

}  // namespace korva
