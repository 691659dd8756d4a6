/*
 * Gathers warnings and stops as text lines; both go through add, which formats them with
 * diagnosticLine and appends them to the text.
 */
#include "faces/cli/stderr_observer.h"

#include "platform/devices/pc_charset.h"

namespace korva {

// Only blanks at the end go; those inside stay. A message of blanks alone becomes empty, and the
// line still ends in ": ".
std::string diagnosticLine(const std::string& name, long fileLine, std::string_view severity,
                           std::string_view message) {
  size_t end = message.find_last_not_of(' ');
  message = end == std::string_view::npos ? std::string_view{} : message.substr(0, end + 1);
  std::string line = name + ":" + std::to_string(fileLine) + ": ";
  line += severity;
  line += ": ";
  line += pcTextToUtf8(message);
  line += '\n';
  return line;
}

// Joins the line to the name and passes the column as the line: P.BAS, 4 and 7 give "P.BAS:4:7: ".
std::string diagnosticLine(const std::string& name, long fileLine, long column,
                           std::string_view severity, std::string_view message) {
  return diagnosticLine(name + ":" + std::to_string(fileLine), column, severity, message);
}

void StderrObserver::diagnostic(const Diagnostic& d) {
  if (!quiet_) add(d.fileLine, "warning", d.text);
}

void StderrObserver::stopped(const FatalStop& stop) {
  add(stop.fileLine, "error", stop.what());
}

void StderrObserver::add(long fileLine, const char* severity, std::string_view message) {
  text_ += diagnosticLine(name_, fileLine, severity, message);
}

}  // namespace korva
