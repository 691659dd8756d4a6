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

// The default checks, less those disabled, plus those enabled (a name in
// both lists is enabled: the later wish wins only when it enables).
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

}  // namespace korva
