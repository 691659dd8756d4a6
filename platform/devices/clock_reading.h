#pragma once
// A reading of the calendar clock, as the headings show it.
#include <string>

namespace korva {

// The calendar clock: date "MM-DD-YYYY", time "HH:MM:SS" (24-hour).
struct ClockReading {
  std::string date;
  std::string time;
};

}  // namespace korva
