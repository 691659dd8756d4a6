#include "faces/cli/processing_clock.h"

#include <cctype>
#include <charconv>
#include <ctime>

#include "platform/devices/system_clock.h"

namespace korva {

namespace {

int field(const std::string& text, size_t at, size_t length) {
  int value = 0;
  for (size_t i = at; i < at + length; ++i) value = value * 10 + (text[i] - '0');
  return value;
}

std::string twoDigits(int value) {
  return std::string(1, static_cast<char>('0' + value / 10)) + static_cast<char>('0' + value % 10);
}

}  // namespace

bool isClockText(const std::string& text) {
  static constexpr char kShape[] = "99-99-9999 99:99:99";
  if (text.size() != sizeof kShape - 1) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    bool digit = std::isdigit(static_cast<unsigned char>(text[i])) != 0;
    if (kShape[i] == '9' ? !digit : text[i] != kShape[i]) return false;
  }
  int month = field(text, 0, 2), day = field(text, 3, 2);
  int hour = field(text, 11, 2), minute = field(text, 14, 2), second = field(text, 17, 2);
  return month >= 1 && month <= 12 && day >= 1 && day <= 31 && hour < 24 && minute < 60 &&
         second < 60;
}

std::string clockOptionCheck(const std::string& text) {
  return isClockText(text) ? std::string{} : "needs \"MM-DD-YYYY HH:MM:SS\"";
}

ClockReading processingClock(const std::string& clockOption,
                             const std::optional<std::string>& sourceDateEpoch) {
  if (!clockOption.empty()) {
    if (!isClockText(clockOption)) {
      throw ClockError("--clock needs \"MM-DD-YYYY HH:MM:SS\", not \"" + clockOption + "\"");
    }
    return {clockOption.substr(0, 10), clockOption.substr(11, 8)};
  }
  if (!sourceDateEpoch) return systemClock();
  const std::string& text = *sourceDateEpoch;
  long long seconds = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), seconds);
  if (ec != std::errc{} || end != text.data() + text.size() || seconds < 0) {
    throw ClockError("SOURCE_DATE_EPOCH is not a number of seconds: \"" + text + "\"");
  }
  std::time_t when = static_cast<std::time_t>(seconds);
  std::tm utc{};
  if (::gmtime_r(&when, &utc) == nullptr || utc.tm_year + 1900 > 9999) {
    throw ClockError("SOURCE_DATE_EPOCH is out of range: \"" + text + "\"");
  }
  return {twoDigits(utc.tm_mon + 1) + "-" + twoDigits(utc.tm_mday) + "-" +
              std::to_string(utc.tm_year + 1900),
          twoDigits(utc.tm_hour) + ":" + twoDigits(utc.tm_min) + ":" + twoDigits(utc.tm_sec)};
}

}  // namespace korva
