/*
 * Writes the findings of checked programs as JSON in the program's own format or as a SARIF 2.1.0
 * log. Both are built as a tree of ordered JSON values, which keeps the keys in the order written
 * here, and turned into text in one step at the end. Names, failures and messages are converted to
 * Unicode on the way in, because the library's dump throws on a string that is not valid UTF-8. A
 * program that could not be checked stays in the output with its failure.
 */
#include "checks/findings_output.h"

#include "export/export_text.h"

namespace korva {

namespace {

using json = nlohmann::ordered_json;

struct Counts {
  size_t errors = 0;
  size_t warnings = 0;
  size_t notes = 0;
  // Adds to the counts already held, so one Counts can sum up several programs.
  void add(const std::vector<ReportedFinding>& findings) {
    for (const auto& f : findings) {
      switch (f.check->severity) {
        case Severity::Error:
          ++errors;
          break;
        case Severity::Warning:
          ++warnings;
          break;
        case Severity::Note:
          ++notes;
          break;
      }
    }
  }
  json toJson() const { return {{"errors", errors}, {"warnings", warnings}, {"notes", notes}}; }
};

json programJson(const CheckedProgram& p) {
  json findings = json::array();
  for (const auto& f : p.findings) findings.push_back(findingJson(exportedFinding(f), p.charset));
  Counts counts;
  counts.add(p.findings);
  json out = {{"name", fileNameText(p.name)}, {"checked", p.checked}};
  // The failure key is present only when checked is false.
  if (!p.checked) out["failure"] = pcHighToUnicode(p.failure);
  out["summary"] = counts.toJson();
  out["findings"] = std::move(findings);
  return out;
}

// What SARIF calls the severity of a result.
std::string_view sarifLevel(Severity severity) {
  return severity == Severity::Error ? "error" : severity == Severity::Warning ? "warning" : "note";
}

std::string helpText(const CheckHelp& help) {
  return std::string(help.text) + "\n\nWrong:\n" + std::string(help.wrong) + "\n\nRight:\n" +
         std::string(help.right);
}

// The line end before the closing fence is needed, as a fence counts only on a line of its own.
std::string helpMarkdown(const CheckHelp& help) {
  return std::string(help.text) + "\n\nWrong:\n\n```basic\n" + std::string(help.wrong) +
         "\n```\n\nRight:\n\n```basic\n" + std::string(help.right) + "\n```";
}

json sarifRule(const CheckInfo& check) {
  const CheckHelp& help = checkHelp(check);
  return {{"id", check.name},
          {"name", check.name},
          {"shortDescription", {{"text", std::string(help.summary) + "."}}},
          {"fullDescription", {{"text", help.text}}},
          {"help", {{"text", helpText(help)}, {"markdown", helpMarkdown(help)}}},
          {"defaultConfiguration",
           {{"enabled", check.byDefault}, {"level", sarifLevel(check.severity)}}}};
}

// The distance from the start of allChecks(), so check must point into that very table and not to
// a copy. It fits the SARIF rules because checkSarif writes them in the table's order.
size_t ruleIndex(const CheckInfo* check) {
  return static_cast<size_t>(check - allChecks().data());
}

// The finding's column in characters, as the run's columnKind says: the
// characters of its line before it, one more.
long characterColumn(const CheckedProgram& p, const Finding& f) {
  if (p.charset == TextCharset::Pc || f.fileLine < 1 ||
      f.fileLine > static_cast<long>(p.lines.size())) {
    return f.column;
  }
  // Column 23 with 22 bytes before it that make 20 characters becomes 21. A column past the end
  // keeps its distance: on a line of six ASCII bytes, column 40 gives 6 + 1 + 33 = 40.
  std::string_view line = p.lines[static_cast<size_t>(f.fileLine - 1)];
  const size_t before = std::min(line.size(), static_cast<size_t>(f.column - 1));
  return static_cast<long>(characterCount(line.substr(0, before), p.charset)) + 1 +
         (f.column - 1 - static_cast<long>(before));
}

json sarifResult(const std::string& uri, const CheckedProgram& p, const ReportedFinding& f) {
  json region = {{"startLine", f.finding.fileLine}};
  // characterColumn takes 1 from the column before casting it to an unsigned type, so it is called
  // only for columns from 1 up; otherwise the region names just the line.
  if (f.finding.column > 0) region["startColumn"] = characterColumn(p, f.finding);
  json location = {
      {"physicalLocation", {{"artifactLocation", {{"uri", uri}}}, {"region", region}}}};
  return {{"ruleId", f.check->name},
          {"ruleIndex", ruleIndex(f.check)},
          {"level", sarifLevel(f.check->severity)},
          {"message", {{"text", unicodeText(f.finding.text, p.charset)}}},
          {"locations", json::array({location})}};
}

// The programs that could not be checked, as the run's notifications.
json sarifInvocation(const std::vector<CheckedProgram>& programs) {
  json notifications = json::array();
  for (const auto& p : programs) {
    if (p.checked) continue;
    notifications.push_back(
        {{"level", "error"},
         {"message", {{"text", fileNameText(p.name) + ": " + pcHighToUnicode(p.failure)}}},
         {"locations",
          json::array(
              {{{"physicalLocation", {{"artifactLocation", {{"uri", uriReference(p.name)}}}}}}})}});
  }
  // empty() has to be read before the list is moved away. A braced list is evaluated from left to
  // right, so the order of these two entries matters.
  return {{"executionSuccessful", notifications.empty()},
          {"toolExecutionNotifications", std::move(notifications)}};
}

}  // namespace

// The text is copied in the program's own charset, so whoever writes it out needs that charset
// too, as programJson does.
ExportedFinding exportedFinding(const ReportedFinding& f) {
  return {std::string(f.check->name), std::string(severityName(f.check->severity)),
          f.finding.fileLine, f.finding.column, f.finding.text};
}

std::vector<ExportedFinding> defaultFindings(const ProgramModel& model) {
  std::vector<ExportedFinding> out;
  // A model with stop set gives an empty list, which the caller cannot tell from a program without
  // findings.
  if (model.stop) return out;
  for (const auto& f : runChecks(model, chooseChecks({}, {}).checks)) {
    out.push_back(exportedFinding(f));
  }
  return out;
}

std::string checkJson(const std::vector<CheckedProgram>& programs) {
  json list = json::array();
  Counts counts;
  for (const auto& p : programs) {
    list.push_back(programJson(p));
    counts.add(p.findings);
  }
  json doc = {{"format", kCheckFormatName},
              {"version", kCheckFormatVersion},
              {"summary", counts.toJson()},
              {"programs", std::move(list)}};
  // dump() without an indent puts the whole document on one line.
  return doc.dump() + "\n";
}

std::string checkSarif(const std::vector<CheckedProgram>& programs, std::string_view toolVersion) {
  json rules = json::array();
  // The rules list the whole table, also checks that found nothing, since ruleIndex counts
  // positions in the full table.
  for (const auto& c : allChecks()) rules.push_back(sarifRule(c));
  json results = json::array();
  json artifacts = json::array();
  for (const auto& p : programs) {
    // One uri serves both the artifact and its results, so the two match exactly. A program
    // without findings is still listed as an artifact.
    std::string uri = uriReference(p.name);
    artifacts.push_back({{"location", {{"uri", uri}}}});
    for (const auto& f : p.findings) results.push_back(sarifResult(uri, p, f));
  }
  json driver = {{"name", "korvatex"}, {"version", toolVersion}, {"rules", std::move(rules)}};
  json run = {{"tool", {{"driver", std::move(driver)}}},
              {"invocations", json::array({sarifInvocation(programs)})},
              {"artifacts", std::move(artifacts)},
              {"columnKind", "unicodeCodePoints"},
              {"results", std::move(results)}};
  json log = {{"$schema", "https://json.schemastore.org/sarif-2.1.0.json"},
              {"version", "2.1.0"},
              {"runs", json::array({std::move(run)})}};
  return log.dump() + "\n";
}

std::string uriReference(std::string_view name) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out = name.substr(0, 1) == "/" ? "file://" : "";
  for (char c : name) {
    // Without the unsigned type, a byte from 80 hex up could be negative and b >> 4 would index
    // outside kHex.
    auto b = static_cast<unsigned char>(c);
    bool plain = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') ||
                 c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
    if (plain) {
      out += c;
    } else {
      out += '%';
      out += kHex[b >> 4];
      out += kHex[b & 15];
    }
  }
  return out;
}

}  // namespace korva
