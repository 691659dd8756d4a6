/*
 * Holds the table of checks and carries a run from the user's choice to the printed text.
 * chooseChecks turns names into pointers into that table; runChecks calls the chosen checks on the
 * model and merges what they find; the formatting and severity functions then read each finding
 * together with the pointer to its check. The pointers stay valid because the table is a constant
 * static. Its order also settles which of two findings at one place comes first.
 */
#include "checks/check_registry.h"

#include <algorithm>

#include "checks/dead_after_jump.h"
#include "checks/duplicate_line.h"
#include "checks/falls_into.h"
#include "checks/for_next.h"
#include "checks/gosub_no_return.h"
#include "checks/invalid_line.h"
#include "checks/jump_into_loop.h"
#include "checks/line_order.h"
#include "checks/long_line.h"
#include "checks/never_assigned.h"
#include "checks/undefined_line.h"
#include "checks/unreachable.h"
#include "checks/unused_fn.h"
#include "checks/used_once.h"

namespace korva {

std::string_view severityName(Severity severity) {
  switch (severity) {
    case Severity::Error:
      return "error";
    case Severity::Warning:
      return "warning";
    case Severity::Note:
      return "note";
  }
  // Reached just for a value that is none of the enumerators, so that the function still returns
  // something.
  return "note";
}

// The names here are also the keys of the help table, so a new check needs an entry there too.
const std::vector<CheckInfo>& allChecks() {
  static const std::vector<CheckInfo> checks = {
      {"undefined-line", Severity::Error, true, checkUndefinedLine},
      {"duplicate-line", Severity::Error, true, checkDuplicateLine},
      {"invalid-line", Severity::Error, true, checkInvalidLine},
      {"long-line", Severity::Error, true, checkLongLine},
      {"line-order", Severity::Warning, true, checkLineOrder},
      {"unreachable", Severity::Warning, true, checkUnreachable},
      {"dead-after-jump", Severity::Warning, true, checkDeadAfterJump},
      {"jump-into-loop", Severity::Warning, true, checkJumpIntoLoop},
      {"for-next", Severity::Warning, true, checkForNext},
      {"gosub-no-return", Severity::Warning, true, checkGosubNoReturn},
      {"falls-into", Severity::Note, false, checkFallsInto},
      {"used-once", Severity::Note, false, checkUsedOnce},
      {"never-assigned", Severity::Note, false, checkNeverAssigned},
      {"unused-fn", Severity::Warning, true, checkUnusedFn},
  };
  return checks;
}

// The pointer leads into the static table and must not be freed. "all" is no check and gives
// nullptr like an unknown name.
const CheckInfo* findCheck(std::string_view name) {
  for (const auto& c : allChecks()) {
    if (c.name == name) return &c;
  }
  return nullptr;
}

CheckChoice chooseChecks(const std::vector<std::string>& disable,
                         const std::vector<std::string>& enable) {
  CheckChoice choice;
  // Both lists are checked before anything is chosen, so an error comes with an empty choice. The
  // first unknown name is reported, those of disable before those of enable.
  for (const auto* list : {&disable, &enable}) {
    for (const auto& name : *list) {
      if (name != kAllChecks && !findCheck(name)) {
        choice.error = "unknown check '" + name + "'";
        return choice;
      }
    }
  }
  // True when the list holds the name itself or "all".
  auto listed = [](const std::vector<std::string>& list, std::string_view name) {
    return std::find(list.begin(), list.end(), name) != list.end() ||
           std::find(list.begin(), list.end(), kAllChecks) != list.end();
  };
  for (const auto& c : allChecks()) {
    // With disable "all" and enable "unreachable", the left side is false for each check and the
    // right side true for unreachable alone. Going through the table and not the lists means that
    // a name given twice still runs once.
    bool on = (c.byDefault && !listed(disable, c.name)) || listed(enable, c.name);
    if (on) choice.checks.push_back(&c);
  }
  return choice;
}

namespace {

// Findings at one place compare as equal, which leaves their order to the stable sort and the
// merge.
bool beforeByPlace(const Finding& a, const Finding& b) {
  return a.fileLine != b.fileLine ? a.fileLine < b.fileLine : a.column < b.column;
}

// The findings of each check (each list in order by place) as one list by
// place; at one place, in the order of the checks. Each finding is moved
// once, from the head of the list whose head comes first.
std::vector<ReportedFinding> mergedByPlace(std::vector<std::vector<Finding>>& found,
                                           const std::vector<const CheckInfo*>& checks) {
  std::vector<std::pair<size_t, size_t>>
      heads;  // (list, its next finding), in the order of the checks
  size_t total = 0;
  for (size_t i = 0; i < found.size(); ++i) {
    // A list without findings gets no head, so each head points at a finding that exists.
    if (!found[i].empty()) heads.emplace_back(i, 0);
    total += found[i].size();
  }
  std::vector<ReportedFinding> out;
  out.reserve(total);
  while (!heads.empty()) {
    size_t first = 0;
    // The strict comparison keeps the earlier head on a tie, and so the order of the checks.
    for (size_t h = 1; h < heads.size(); ++h) {
      if (beforeByPlace(found[heads[h].first][heads[h].second],
                        found[heads[first].first][heads[first].second]))
        first = h;
    }
    // These are references into heads, so ++next moves the head itself on; they must not be used
    // after the erase.
    auto& [list, next] = heads[first];
    out.push_back({std::move(found[list][next]), checks[list]});
    // Erasing keeps the other heads in the order of the checks; swapping in the last one would
    // break the rule for ties.
    if (++next == found[list].size())
      heads.erase(heads.begin() + static_cast<std::ptrdiff_t>(first));
  }
  return out;
}

}  // namespace

std::vector<ReportedFinding> runChecks(const ProgramModel& model,
                                       const std::vector<const CheckInfo*>& checks) {
  // Each check's findings come in order, or nearly: those that do not are
  // put in order (keeping the check's own order at one place).
  std::vector<std::vector<Finding>> found;
  found.reserve(checks.size());
  for (const auto* c : checks) {
    // found[i] holds the findings of checks[i], and the merge pairs them by that index.
    found.push_back(c->run(model));
    if (!std::is_sorted(found.back().begin(), found.back().end(), beforeByPlace))
      std::stable_sort(found.back().begin(), found.back().end(), beforeByPlace);
  }
  return mergedByPlace(found, checks);
}

std::string formatFinding(std::string_view program, const ReportedFinding& f) {
  std::string out(program);
  out += ":" + std::to_string(f.finding.fileLine) + ":" + std::to_string(f.finding.column) + ": ";
  out += severityName(f.check->severity);
  out += ": " + f.finding.text + " [";
  out += f.check->name;
  out += "]";
  return out;
}

namespace {

std::string counted(size_t n, std::string_view word) {
  std::string out = std::to_string(n) + " " + std::string(word);
  // Zero takes the plural as well: "0 errors", "1 error", "2 errors".
  if (n != 1) out += "s";
  return out;
}

}  // namespace

std::string formatSummary(std::string_view program, const std::vector<ReportedFinding>& findings) {
  // Indexed by the enumerator's value: Error 0, Warning 1, Note 2. A further severity needs a
  // larger array.
  size_t counts[3] = {0, 0, 0};
  for (const auto& f : findings) ++counts[static_cast<int>(f.check->severity)];
  return std::string(program) + ": " + counted(counts[0], "error") + ", " +
         counted(counts[1], "warning") + ", " + counted(counts[2], "note");
}

bool hasError(const std::vector<ReportedFinding>& findings) {
  return std::any_of(findings.begin(), findings.end(),
                     [](const auto& f) { return f.check->severity == Severity::Error; });
}

// Comparing with severityName keeps reading and writing in step. Capitals matter: "Error" gives
// nothing.
std::optional<Severity> parseSeverity(std::string_view name) {
  for (Severity s : {Severity::Error, Severity::Warning, Severity::Note}) {
    if (severityName(s) == name) return s;
  }
  return std::nullopt;
}

bool hasFindingAtOrAbove(const std::vector<ReportedFinding>& findings, Severity level) {
  // The enumerators run from the gravest down.
  return std::any_of(findings.begin(), findings.end(), [level](const auto& f) {
    // With level Warning (1), an error (0) and a warning (1) pass and a note (2) does not.
    return static_cast<int>(f.check->severity) <= static_cast<int>(level);
  });
}

}  // namespace korva
