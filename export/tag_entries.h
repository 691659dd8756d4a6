#pragma once
// The places an editor jumps to in a program: every defined statement
// number (kind 'l'), every DEF FN function ('f') and every array at its
// DIM ('a'). Both tag formats write these.
#include <string>
#include <vector>

#include "model/program_model.h"

namespace korva {

struct TagEntry {
  std::string name;  // Unicode; an array without its subscripts
  char kind = 'l';
  SourcePlace place;
};

// In file order; a statement number defined twice is tagged at its first line.
std::vector<TagEntry> tagEntries(const ProgramModel& model);

}  // namespace korva
