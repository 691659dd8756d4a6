#include "checks/finding_display.h"

#include <algorithm>

#include "platform/devices/pc_charset.h"

namespace korva {

namespace {

constexpr std::string_view kBold = "\x1b[1m";
constexpr std::string_view kReset = "\x1b[0m";
constexpr std::string_view kCaretColour = "\x1b[1;32m";
// Four blanks before the source line and its caret line.
constexpr std::string_view kIndent = "    ";

std::string_view severityColour(Severity severity) {
  switch (severity) {
    case Severity::Error:
      return "\x1b[1;31m";
    case Severity::Warning:
      return "\x1b[1;35m";
    case Severity::Note:
      return "\x1b[1;36m";
  }
  return kBold;
}

std::string painted(std::string_view text, std::string_view colour, bool on) {
  if (!on) return std::string(text);
  return std::string(colour) + std::string(text) + std::string(kReset);
}

std::string findingLine(std::string_view program, const ReportedFinding& f, bool colour) {
  const Finding& finding = f.finding;
  std::string place = std::string(program) + ":" + std::to_string(finding.fileLine) + ":" +
                      std::to_string(finding.column) + ":";
  std::string_view hue = severityColour(f.check->severity);
  return painted(place, kBold, colour) + " " +
         painted(std::string(severityName(f.check->severity)) + ":", hue, colour) + " " +
         finding.text + " [" + painted(f.check->name, hue, colour) + "]\n";
}

// The source line and the caret under `column`; nothing when the finding
// names no line of the program.
std::string caretLines(const Finding& finding, const std::vector<std::string>& lines, bool colour) {
  if (finding.fileLine < 1 || finding.fileLine > static_cast<long>(lines.size())) return "";
  const std::string& line = lines[static_cast<size_t>(finding.fileLine - 1)];
  long column = std::max(1L, std::min(finding.column, static_cast<long>(line.size()) + 1));
  std::string out = std::string(kIndent) + pcTextToUtf8(line) + "\n";
  out += std::string(kIndent) + std::string(static_cast<size_t>(column - 1), ' ');
  return out + painted("^", kCaretColour, colour) + "\n";
}

}  // namespace

std::string displayFinding(std::string_view program, const ReportedFinding& f,
                           const std::vector<std::string>& lines, const DisplayStyle& style) {
  std::string out = findingLine(program, f, style.colour);
  if (style.caret) out += caretLines(f.finding, lines, style.colour);
  return out;
}

}  // namespace korva
