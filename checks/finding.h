#pragma once
// What a check reports: a place in the source file and a sentence saying
// what is wrong there. The registry adds the check's name and severity.
#include <string>

namespace korva {

struct Finding {
  long fileLine = 0;  // 1-based, as the text reader delivered it
  long column = 0;    // 1-based
  std::string text;
};

}  // namespace korva
