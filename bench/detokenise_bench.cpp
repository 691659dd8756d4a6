// Reading tokenised programs: every hoard program detokenised, beside the
// text reader the commands use reading the texts that it produced (the
// same bytes, all of them: checked). Both are timed in alternating trials
// and the best trial of each counts, so that load from other programs
// weighs on neither side. Prints both times and their ratio (the aim is at
// most 2), and for scale a bare line scan of the texts.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "formats/tokenised/detokeniser.h"
#include "platform/devices/text_lines.h"

namespace {

namespace fs = std::filesystem;

std::string hoardDir() {
  if (const char* dir = std::getenv("KORVA_MODELS_DIR"))
    return std::string(dir) + "/tokenised-hoard";
  return KORVA_SOURCE_DIR "/../shared/gwbasic-models/tokenised-hoard";
}

std::vector<std::string> hoard() {
  std::vector<std::string> files;
  if (!fs::exists(hoardDir())) return files;
  for (const auto& entry : fs::directory_iterator(hoardDir())) {
    if (entry.path().extension() != ".BAS") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    files.push_back(bytes.str());
  }
  return files;
}

// A text reader's work: split into lines at CR LF and look at each byte.
size_t scanLines(const std::string& text) {
  size_t lines = 0;
  size_t sum = 0;
  for (size_t pos = 0; pos < text.size();) {
    size_t end = text.find("\r\n", pos);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(pos, end - pos);
    for (const char c : line) sum += static_cast<unsigned char>(c);
    ++lines;
    pos = end + 2;
  }
  return lines + (sum & 1);
}

// The text reader that the commands read a program through; gives the
// bytes it delivered, line ends counted.
size_t readLines(const std::string& text) {
  auto reader = korva::makeLineReader(std::make_unique<korva::StringByteSource>(text));
  size_t bytes = 0;
  for (std::string line; reader->readLine(line);) bytes += line.size() + 2;
  return bytes;
}

template <typename Work>
double secondsFor(int rounds, Work work) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < rounds; ++i) work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The best of `trials` timings of each piece of work, taken in turn.
template <size_t N>
std::array<double, N> bestOf(int trials, int rounds,
                             const std::array<std::function<void()>, N>& works) {
  std::array<double, N> best;
  best.fill(1e300);
  for (int trial = 0; trial < trials; ++trial)
    for (size_t i = 0; i < N; ++i) best[i] = std::min(best[i], secondsFor(rounds, works[i]));
  return best;
}

}  // namespace

int main() {
  const std::vector<std::string> files = hoard();
  if (files.empty()) {
    std::printf("detokenise: no hoard at %s\n", hoardDir().c_str());
    return 0;
  }
  std::vector<std::string> texts;
  size_t bytes = 0;
  size_t textBytes = 0;
  for (const std::string& file : files) {
    texts.push_back(korva::detokenise(file));
    bytes += file.size();
    textBytes += texts.back().size();
  }
  size_t readBytes = 0;
  for (const std::string& text : texts) readBytes += readLines(text);
  if (readBytes != textBytes) {
    std::printf("detokenise: the text reader gave %zu bytes of %zu\n", readBytes, textBytes);
    return 1;
  }
  constexpr int kTrials = 9;
  constexpr int kRounds = 10;
  size_t sink = 0;
  const auto [detokenising, reading, scanning] = bestOf<3>(kTrials, kRounds,
                                                           {[&] {
                                                              for (const std::string& file : files)
                                                                sink +=
                                                                    korva::detokenise(file).size();
                                                            },
                                                            [&] {
                                                              for (const std::string& text : texts)
                                                                sink += readLines(text);
                                                            },
                                                            [&] {
                                                              for (const std::string& text : texts)
                                                                sink += scanLines(text);
                                                            }});
  const double megabytes = static_cast<double>(bytes) * kRounds / 1e6;
  std::printf(
      "detokenise: %zu files, %zu bytes giving %zu of text, best of %d trials of %d rounds"
      " (check %zu)\n",
      files.size(), bytes, textBytes, kTrials, kRounds, sink % 10);
  std::printf("  detokenising   %8.3f s  %7.1f MB/s\n", detokenising, megabytes / detokenising);
  std::printf("  text reader    %8.3f s\n", reading);
  std::printf("  ratio          %8.2f (aim: at most 2)\n", detokenising / reading);
  std::printf("  line scan      %8.3f s  (ratio to it %.2f)\n", scanning, detokenising / scanning);
  return 0;
}
