#pragma once
// The options that several commands share, each text and check written
// once: -o/--output, --level, --unnumbered, --clock, --crlf and -q.
#include <CLI/CLI.hpp>
#include <string>

namespace korva {

// -o/--output FILE: "`what` (default: `otherwise`)".
CLI::Option* addOutputOption(CLI::App& sub, std::string& target, const std::string& what,
                             const std::string& otherwise = "standard output");

// --level 1|2|3, the reserved words the program is read with.
CLI::Option* addLevelOption(CLI::App& sub, int& level);

// --unnumbered: a line without a number continues the statement before it.
CLI::Option* addUnnumberedFlag(CLI::App& sub, bool& unnumbered);

// --clock "MM-DD-YYYY HH:MM:SS", the date and time of the processing.
CLI::Option* addClockOption(CLI::App& sub, std::string& clock);

// --crlf: the printer's CR LF line ends kept.
CLI::Option* addCrlfFlag(CLI::App& sub, bool& crlf);

// --charset utf-8|pc: the PC's characters above 127 as UTF-8 or as
// they are; empty when not given.
CLI::Option* addCharsetOption(CLI::App& sub, std::string& charset);

// Whether the paper is written in UTF-8: as --charset says, else when it
// goes to a terminal whose locale is UTF-8.
bool paperInUtf8(const std::string& charset, const std::string& output, bool utf8Terminal);

// -q/--quiet: warnings and notes left out; errors are always told.
CLI::Option* addQuietFlag(CLI::App& sub, bool& quiet);

}  // namespace korva
