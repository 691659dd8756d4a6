#pragma once
// The generated BASIC program the benchmarks share: numbered lines 1 to
// `count` of mixed statements (IF/THEN/ELSE, GOSUB, ON GOTO lists, PRINT with
// literals, FOR/NEXT with arrays, OPEN/LINE INPUT#), about 2.8 MB for
// 65,529 lines.
#include <cstdio>
#include <string>
#include <vector>

namespace korva::bench {

inline std::vector<std::string> generatedProgram(int count = 65529) {
  const char* templates[] = {
      "IF A(I)>B THEN %d ELSE %d",
      "GOSUB %d:PRINT \"TOTAL: \";T;TAB(20);X$",
      "ON K GOTO %d,%d,100,200",
      "PRINT \"NAME: \";N$;\" AGE:\";AGE%%",
      "FOR I=1 TO N:A(I)=B(I)*2+C#:NEXT I",
      "OPEN \"DATA.TXT\" FOR INPUT AS #1:LINE INPUT #1,L$",
  };
  std::vector<std::string> lines;
  lines.reserve(static_cast<size_t>(count));
  char buffer[128];
  for (int n = 1; n <= count; ++n) {
    int k = n % 6;
    int text = std::snprintf(buffer, sizeof buffer, "%d ", n);
    std::snprintf(buffer + text, sizeof buffer - static_cast<size_t>(text), templates[k],
                  (n * 7) % 65529, (n * 13) % 65529);
    lines.emplace_back(buffer);
  }
  return lines;
}

// The same program as the bytes of a file saved on a PC: CR LF line ends
// and a final 1Ah.
inline std::string generatedProgramFile(int count) {
  std::string bytes;
  for (const auto& line : generatedProgram(count)) bytes += line + "\r\n";
  bytes += '\x1a';
  return bytes;
}

}  // namespace korva::bench
