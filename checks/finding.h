#pragma once
// What a check reports: a place in the source file and a sentence saying
// what is wrong there. The registry adds the check's name and severity.
#include <charconv>
#include <string>

namespace korva {

struct Finding {
  long fileLine = 0;  // 1-based, as the text reader delivered it
  long column = 0;    // 1-based
  std::string text;
};

// Appends `n` in decimal to a finding's text, without a string of its own
// (a check may build thousands of texts).
inline void appendNumber(std::string& text, long n) {
  char digits[24];
  const auto written = std::to_chars(digits, digits + sizeof digits, n);
  text.append(digits, static_cast<size_t>(written.ptr - digits));
}

}  // namespace korva
