#pragma once
// A program of `lines` lines of 30 distinct names each and a jump back:
// the name table fills, so processing flushes it in several batches. The
// crash tests stop such a run at every write.
#include <string>

namespace korva::test {

inline std::string batchedProgram(int lines) {
  std::string text;
  for (int line = 1; line <= lines; ++line) {
    text += std::to_string(10 * line) + " A=";
    for (int v = 0; v < 30; ++v) text += "V" + std::to_string(line * 30 + v) + "+";
    text += "1:GOTO " + std::to_string(10 * (line > 1 ? line - 1 : 1)) + "\r\n";
  }
  return text + "\x1a";
}

}  // namespace korva::test
