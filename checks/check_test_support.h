#pragma once
// Programs for the check tests: a few lines of BASIC each, read into the
// model the checks read.
#include <string>
#include <vector>

#include "checks/finding.h"
#include "model/load_program.h"

namespace korva::testing {

inline ProgramModel modelOf(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const auto& line : lines) bytes += line + "\r\n";
  return loadProgramBytes(bytes, "PROG.BAS");
}

struct CheckCase {
  const char* name;
  std::vector<std::string> lines;
  std::vector<std::string> places;  // "LINE:COLUMN" of each finding, in order
};

inline std::vector<std::string> placesOf(const std::vector<Finding>& findings) {
  std::vector<std::string> out;
  for (const auto& f : findings) {
    out.push_back(std::to_string(f.fileLine) + ":" + std::to_string(f.column));
  }
  return out;
}

}  // namespace korva::testing
