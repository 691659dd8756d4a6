#pragma once
// Programs for the check tests: a few lines of BASIC each, read by the
// engine into the model the checks read.
#include <memory>
#include <string>
#include <vector>

#include "analyser/model/program_model.h"
#include "checks/finding.h"
#include "checks/read_program.h"
#include "common/devices/text_lines.h"

namespace korva::testing {

inline EngineModel modelOf(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const auto& line : lines) bytes += line + "\r\n";
  auto reader = makeLineReader(std::make_unique<StringByteSource>(bytes));
  return readProgramModel(*reader, "PROG.BAS");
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
