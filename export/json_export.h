#pragma once
// The program's facts as a versioned JSON document ("korvatex-xref",
// version 1; export/korvatex-xref.schema.json describes it and
// doc/json-format.md explains it).
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "model/program_model.h"

namespace korva {

inline constexpr const char* kJsonFormatName = "korvatex-xref";
inline constexpr int kJsonFormatVersion = 1;

// One program: its document. Several: an array of their documents. Text of
// the program is Unicode: a program in UTF-8 as it is, a PC program's
// bytes above 127 as the PC character set shows them; control characters
// are escaped. Ends with a line end.
std::string jsonExport(const std::vector<ProgramModel>& models);

// A finding of a check as the JSON formats carry it: the check's name,
// "error", "warning" or "note", its place and its sentence (PC text).
struct ExportedFinding {
  std::string check;
  std::string severity;
  long line = 0;
  long column = 0;
  std::string text;
};

// {"check", "severity", "line", "column", "text"}, the text in Unicode as
// the program's character set reads it: the one finding object of export
// json and of the korvatex-check format.
nlohmann::ordered_json findingJson(const ExportedFinding& finding, TextCharset charset);
// The same for PC text.
nlohmann::ordered_json findingJson(const ExportedFinding& finding);

// The documents with each program's findings (findings[i] for models[i];
// a program without an entry has none).
std::string jsonExport(const std::vector<ProgramModel>& models,
                       const std::vector<std::vector<ExportedFinding>>& findings);

}  // namespace korva
