/*
 * Defines the options that several commands share, and settles the character set of the paper from
 * one of them. Each function binds the caller's variable by reference, so that variable must still
 * exist when the arguments are parsed, and it keeps its initial value when the option is not
 * given.
 */
#include "faces/cli/common_options.h"

#include "faces/cli/processing_clock.h"

namespace korva {

CLI::Option* addOutputOption(CLI::App& sub, std::string& target, const std::string& what,
                             const std::string& otherwise) {
  return sub.add_option("-o,--output", target, what + " (default: " + otherwise + ")")
      ->option_text("FILE");
}

CLI::Option* addLevelOption(CLI::App& sub, int& level) {
  // The default in the text is only help: the caller must initialise level to 2 itself. The range
  // includes both ends, so 0 or 4 is a parse error and ends with kExitUsage.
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

CLI::Option* addCharsetOption(CLI::App& sub, std::string& charset) {
  return sub
      .add_option("--charset", charset,
                  "utf-8: the PC's box drawing and accents as UTF-8; pc: the PC's own bytes "
                  "(default: utf-8 on a terminal whose locale is UTF-8, else pc)")
      ->check(CLI::IsMember({"utf-8", "pc"}))
      ->option_text("utf-8|pc");
}

bool paperInUtf8(const std::string& charset, const std::string& output, bool utf8Terminal) {
  // An explicit choice wins over the destination: "pc" gives false even on a UTF-8 terminal, while
  // an empty charset with OUT.LST gives false because a file is not the terminal.
  if (!charset.empty()) return charset == "utf-8";
  return (output.empty() || output == "-") && utf8Terminal;
}

CLI::Option* addQuietFlag(CLI::App& sub, bool& quiet) {
  return sub.add_flag("-q,--quiet", quiet, "Leave out the warnings and notes (errors are told)");
}

}  // namespace korva
