#pragma once
// The statement diagnostics: each is told to the observer with its kind,
// its exact text, its statement and the line of the file. They never stop
// the analysis.
#include <string>
#include <string_view>

#include "engine/analysis/processing_observer.h"
#include "platform/devices/number_field.h"

namespace korva {

struct Diagnostics {
  ProcessingObserver& observer;
  const long& fileLine;  // the line of the file being analysed
};

// " 100 ": a blank in place of the sign, the digits and one trailing blank.
std::string statementNumberText(long statement);

void reportSyntaxError(Diagnostics& d, long statement);
void reportMissingParameter(Diagnostics& d, long statement);
void reportInvalidParameter(Diagnostics& d, long statement);
// The caution for a direct-mode command; word is the command as recorded.
void reportCommand(Diagnostics& d, long statement, std::string_view word);
// A string literal without its closing quote; text runs from the quote to
// the end of the line.
void reportIncompleteLiteral(Diagnostics& d, long statement, std::string_view text);

}  // namespace korva
