/*
 * Defines options that several commands can share, with one spelling and help text for each. An
 * option is bound to a variable of the caller, which must still exist when the command line is
 * parsed and keeps its value when the option is not given.
 */
#include "cli/common_options.h"

#include "cli/processing_clock.h"

namespace korva {

CLI::Option* addOutputOption(CLI::App& sub, std::string& target, const std::string& what,
                             const std::string& otherwise) {
  return sub.add_option("-o,--output", target, what + " (default: " + otherwise + ")")
      ->option_text("FILE");
}

// Both ends of the range are allowed; 0 or 4 is a parse error. The default of 2 is only told in
// the help, so `level` must hold it beforehand.
CLI::Option* addLevelOption(CLI::App& sub, int& level) {
  return sub.add_option("--level", level, "Reserved words of level 1, 2 or 3 (default 2)")
      ->check(CLI::Range(1, 3))
      ->option_text("1|2|3");
}

CLI::Option* addUnnumberedFlag(CLI::App& sub, bool& unnumbered) {
  return sub.add_flag("--unnumbered", unnumbered,
                      "A line without a number belongs to the statement before it");
}

CLI::Option* addClockOption(CLI::App& sub, std::string& clock) {
  return sub
      .add_option("--clock", clock,
                  "The date and time of the run (default: SOURCE_DATE_EPOCH when set, else now)")
      ->option_text("\"MM-DD-YYYY HH:MM:SS\"")
      ->check(clockOptionCheck);
}

CLI::Option* addCrlfFlag(CLI::App& sub, bool& crlf) {
  return sub.add_flag("--crlf", crlf, "End lines with CR LF instead of LF");
}

CLI::Option* addQuietFlag(CLI::App& sub, bool& quiet) {
  return sub.add_flag("-q,--quiet", quiet, "Leave out the warnings and notes (errors are told)");
}

}  // namespace korva
