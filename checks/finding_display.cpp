/*
 * Builds the text that shows one finding in a terminal. The first line holds the place, severity,
 * message and check name; when asked for, the source line and a caret line follow. Colour is added
 * piece by piece, so the same code gives plain text when it is off. Messages and source lines are
 * turned into UTF-8 from the program's charset, while the column is counted in bytes until the
 * caret is placed.
 */
#include "checks/finding_display.h"

#include <algorithm>

#include "platform/devices/text_charset.h"

namespace korva {

namespace {

// ANSI escape sequences: 1 is bold, 32 green, and 0 puts the terminal back to its defaults.
constexpr std::string_view kBold = "\x1b[1m";
constexpr std::string_view kReset = "\x1b[0m";
constexpr std::string_view kCaretColour = "\x1b[1;32m";
// Four blanks before the source line and its caret line.
constexpr std::string_view kIndent = "    ";

// Bold red, magenta and cyan. The return after the switch serves a value that matches no
// enumerator.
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

// The reset after the text keeps the colour from running on into what follows.
std::string painted(std::string_view text, std::string_view colour, bool on) {
  if (!on) return std::string(text);
  return std::string(colour) + std::string(text) + std::string(kReset);
}

std::string findingLine(std::string_view program, const ReportedFinding& f, TextCharset charset,
                        bool colour) {
  const Finding& finding = f.finding;
  std::string place = std::string(program) + ":" + std::to_string(finding.fileLine) + ":" +
                      std::to_string(finding.column) + ":";
  std::string_view hue = severityColour(f.check->severity);
  return painted(place, kBold, colour) + " " +
         painted(std::string(severityName(f.check->severity)) + ":", hue, colour) + " " +
         shownAsUtf8(finding.text, charset) + " [" + painted(f.check->name, hue, colour) + "]\n";
}

// The source line and the caret under `column`; nothing when the finding
// names no line of the program.
std::string caretLines(const Finding& finding, const ModelLines& lines, TextCharset charset,
                       bool colour) {
  if (finding.fileLine < 1 || finding.fileLine > static_cast<long>(lines.size())) return "";
  const std::string_view line = lines[static_cast<size_t>(finding.fileLine - 1)];
  // Keeps the column between 1 and one past the last byte, so that substr stays in range: column
  // 40 on the six bytes of 10 END becomes 7, and the caret stands just after the D.
  long column = std::max(1L, std::min(finding.column, static_cast<long>(line.size()) + 1));
  // The blanks are counted in characters, not bytes; otherwise a two-byte UTF-8 character would
  // push the caret one place too far right.
  const size_t before = characterCount(line.substr(0, static_cast<size_t>(column - 1)), charset);
  std::string out = std::string(kIndent) + shownAsUtf8(line, charset) + "\n";
  out += std::string(kIndent) + std::string(before, ' ');
  return out + painted("^", kCaretColour, colour) + "\n";
}

}  // namespace

std::string displayFinding(std::string_view program, const ReportedFinding& f,
                           const ModelLines& lines, TextCharset charset,
                           const DisplayStyle& style) {
  std::string out = findingLine(program, f, charset, style.colour);
  if (style.caret) out += caretLines(f.finding, lines, charset, style.colour);
  return out;
}

}  // namespace korva
