#pragma once
// The date and time a cross-reference file records: --clock when given,
// else SOURCE_DATE_EPOCH (seconds since 1970, taken as UTC, for
// reproducible builds), else the machine's local time now.
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/terminal/terminal.h"

namespace korva {

// A clock text or epoch that cannot be used; what() is the message.
struct ClockError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// "MM-DD-YYYY HH:MM:SS" with a real month, day, hour, minute and second.
bool isClockText(const std::string& text);

// The check of a --clock option: empty when the text is a clock.
std::string clockOptionCheck(const std::string& text);

ClockReading processingClock(const std::string& clockOption,
                             const std::optional<std::string>& sourceDateEpoch);

}  // namespace korva
