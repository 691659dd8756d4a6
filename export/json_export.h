#pragma once
// The program's facts as a versioned JSON document ("korvatex-xref",
// version 1; export/korvatex-xref.schema.json describes it and
// doc/json-format.md explains it).
#include <string>
#include <vector>

#include "model/program_model.h"

namespace korva {

inline constexpr const char* kJsonFormatName = "korvatex-xref";
inline constexpr int kJsonFormatVersion = 1;

// One program: its document. Several: an array of their documents. Text of
// the program is Unicode (bytes above 127 as the PC character set shows
// them); control characters are escaped. Ends with a line end.
std::string jsonExport(const std::vector<ProgramModel>& models);

}  // namespace korva
