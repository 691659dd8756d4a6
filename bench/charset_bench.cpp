// The rule that tells a program in UTF-8 from one in PC bytes, run once
// for every program loaded, beside the model it is part of: on the
// 15,000-line generated program as it is (ASCII, every byte looked at),
// with a UTF-8 remark on every line (every line validated whole) and with
// a PC remark on its first line (decided there).
// Goal: the rule <= 0.05 x the model.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/generated_program.h"
#include "model/load_program.h"
#include "platform/devices/text_charset.h"

namespace {

constexpr int kLines = 15000;
constexpr int kRounds = 7;

double best(auto work) {
  double seconds = 1e9;
  for (int i = 0; i < kRounds; ++i) {
    auto start = std::chrono::steady_clock::now();
    work();
    seconds = std::min(
        seconds, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  return seconds;
}

void measure(const char* what, const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  korva::TextCharset charset = korva::TextCharset::Pc;
  const double rule = best([&] { charset = korva::textCharsetOf(lines); });
  const double model = best([&] { korva::loadProgramBytes(bytes, "PROG.BAS"); });
  std::printf("%-26s %7zu bytes: rule %.5f s, model %.4f s: %5.3f x model (goal <= 0.05; %s)\n",
              what, bytes.size(), rule, model, rule / model,
              std::string(korva::textCharsetName(charset)).c_str());
}

}  // namespace

int main() {
  std::vector<std::string> ascii = korva::bench::generatedProgram(kLines);
  std::vector<std::string> utf8 = ascii, pc = ascii;
  for (std::string& line : utf8)
    line +=
        ":REM Gr\xC3\xB6\xC3\x9F"
        "e \xE2\x95\x94\xE2\x95\x90";
  pc.front() +=
      ":REM Gr\x94\xE1"
      "e \xC9\xCD";
  std::printf("%d lines\n", kLines);
  measure("ASCII", ascii);
  measure("UTF-8 on every line", utf8);
  measure("PC bytes on the first line", pc);
}
