#pragma once
// The checks by name, with their severities and which run unless asked
// otherwise; the choice a user makes with --disable and --enable; running
// the chosen checks over a program and writing their findings in the
// compiler form "PROG.BAS:LINE:COLUMN: warning: TEXT [NAME]".
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "checks/finding.h"
#include "model/program_model.h"

namespace korva {

enum class Severity { Error, Warning, Note };

std::string_view severityName(Severity severity);  // "error", "warning", "note"

using CheckFunction = std::vector<Finding> (*)(const ProgramModel&);

struct CheckInfo {
  std::string_view name;  // "undefined-line"
  Severity severity;
  bool byDefault;  // runs unless disabled
  CheckFunction run;
};

// Every check, in a fixed order.
const std::vector<CheckInfo>& allChecks();

const CheckInfo* findCheck(std::string_view name);

struct CheckChoice {
  std::vector<const CheckInfo*> checks;  // in the order of allChecks()
  std::string error;                     // set for an unknown name
};

// The word of --enable and --disable that names every check.
inline constexpr std::string_view kAllChecks = "all";

// The default checks, less those disabled, plus those enabled (a name in
// both lists is enabled: the later wish wins only when it enables).
// "all" names every check, in either list.
CheckChoice chooseChecks(const std::vector<std::string>& disable,
                         const std::vector<std::string>& enable);

struct ReportedFinding {
  Finding finding;
  const CheckInfo* check = nullptr;
};

// The findings of the chosen checks, sorted by line and column (findings
// at one place keep the order of the checks).
std::vector<ReportedFinding> runChecks(const ProgramModel& model,
                                       const std::vector<const CheckInfo*>& checks);

std::string formatFinding(std::string_view program, const ReportedFinding& f);

// "PROG.BAS: 2 errors, 1 warning, 0 notes"
std::string formatSummary(std::string_view program, const std::vector<ReportedFinding>& findings);

bool hasError(const std::vector<ReportedFinding>& findings);

// "error", "warning", "note" as a severity; nothing for another word.
std::optional<Severity> parseSeverity(std::string_view name);

// A finding at `level` or above it (an error is above a warning).
bool hasFindingAtOrAbove(const std::vector<ReportedFinding>& findings, Severity level);

// What a check is for, as --explain, the manual page and the SARIF rules
// tell it: one sentence, a paragraph, and a wrong and a right example.
struct CheckHelp {
  std::string_view summary;  // one sentence, no full stop
  std::string_view text;     // a paragraph: what it finds and why that is a fault
  std::string_view wrong;    // a few lines of BASIC that give the finding
  std::string_view right;    // the same put right
};

// The help of a check of allChecks().
const CheckHelp& checkHelp(const CheckInfo& check);

// The help as `korvatex check --explain NAME` shows it.
std::string explainCheck(const CheckInfo& check);

}  // namespace korva
