/*
 * Formats the local time as month-day-year and 24-hour time, such as 03-09-2024 and 17:05:00.
 */
#include "platform/devices/system_clock.h"

#include <cstdio>
#include <ctime>

namespace korva {

ClockReading systemClock() {
  // Read once, so date and time agree at midnight.
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char date[48], time[48];
  std::snprintf(date, sizeof date, "%02d-%02d-%04d", tm.tm_mon + 1, tm.tm_mday, tm.tm_year + 1900);
  std::snprintf(time, sizeof time, "%02d:%02d:%02d", tm.tm_hour, tm.tm_min, tm.tm_sec);
  return {.date = date, .time = time};
}

}  // namespace korva
