#pragma once
// The findings of `korvatex check` as documents that other tools read: the
// "korvatex-check" JSON format (export/korvatex-check.schema.json,
// doc/check-format.md) and SARIF 2.1.0, which code-scanning services and
// editors read. The finding object is the one `export json` lists too
// (export/json_export.h); this library joins the checks and the exports,
// which stand on the program model each alone.
#include <string>
#include <string_view>
#include <vector>

#include "checks/check_registry.h"
#include "export/json_export.h"
#include "model/program_model.h"

namespace korva {

inline constexpr const char* kCheckFormatName = "korvatex-check";
inline constexpr int kCheckFormatVersion = 1;

// One program given to check: its findings, or why it was not checked.
struct CheckedProgram {
  std::string name;     // as given
  bool checked = true;  // false: unreadable, or its processing stopped
  std::string failure;  // why it was not checked
  std::vector<ReportedFinding> findings;
  TextCharset charset = TextCharset::Pc;  // of its text, and of the texts of its findings
  // Its lines as read, when kept: for the caret under a finding, and for
  // SARIF's columns, which count characters.
  ModelLines lines{};
};

// The finding as the JSON formats carry it.
ExportedFinding exportedFinding(const ReportedFinding& finding);

// The findings of the default checks on a model, as export json lists
// them; none for a program whose reading stopped.
std::vector<ExportedFinding> defaultFindings(const ProgramModel& model);

// The korvatex-check document of the programs, ended by a line end.
std::string checkJson(const std::vector<CheckedProgram>& programs);

// A SARIF 2.1.0 log of one run: every check as a rule with its help, every
// finding as a result with its region. `toolVersion` is korvatex's.
std::string checkSarif(const std::vector<CheckedProgram>& programs, std::string_view toolVersion);

// A file name as a URI reference: bytes other than unreserved characters
// and "/" percent-encoded; an absolute path becomes a file: URI.
std::string uriReference(std::string_view name);

}  // namespace korva
