#pragma once
// The statement diagnostics: a beep, one message line at the cursor in the
// scrolling area, and the diagnostic-shown flag (not for the incomplete
// literal). They never stop the analysis.
#include <string>
#include <string_view>

#include "common/terminal/console.h"

namespace korva {

struct Diagnostics {
  Console& console;
  bool& shown;  // the cycle's diagnostic-shown flag
};

// " 100 ": a blank in place of the sign, the digits and one trailing blank.
std::string statementNumberText(long statement);
// A number right-aligned in a field of the given width; a number too wide
// for it is printed in full with "%" in front.
std::string numberField(long value, int width);

void reportSyntaxError(Diagnostics& d, long statement);
void reportMissingParameter(Diagnostics& d, long statement);
void reportInvalidParameter(Diagnostics& d, long statement);
// The caution for a direct-mode command; word is the command as recorded.
void reportCommand(Diagnostics& d, long statement, std::string_view word);
// A string literal without its closing quote; text runs from the quote to
// the end of the line. Does not set the flag.
void reportIncompleteLiteral(Diagnostics& d, std::string_view text);

}  // namespace korva
