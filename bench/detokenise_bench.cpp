// Reading tokenised programs: every hoard program detokenised, repeated
// for a measurable time, beside scanning line by line the texts that it
// produced. Prints both times and their ratio (the aim is at most 2).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "analyser/tokenised/detokeniser.h"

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

template <typename Work>
double secondsFor(int rounds, Work work) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < rounds; ++i) work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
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
  for (const std::string& file : files) {
    texts.push_back(korva::detokenise(file));
    bytes += file.size();
  }
  constexpr int kRounds = 50;
  size_t sink = 0;
  const double detokenising = secondsFor(kRounds, [&] {
    for (const std::string& file : files) sink += korva::detokenise(file).size();
  });
  const double scanning = secondsFor(kRounds, [&] {
    for (const std::string& text : texts) sink += scanLines(text);
  });
  const double megabytes = static_cast<double>(bytes) * kRounds / 1e6;
  std::printf("detokenise: %zu files, %zu bytes, %d rounds (check %zu)\n", files.size(), bytes,
              kRounds, sink % 10);
  std::printf("  detokenising   %8.3f s  %7.1f MB/s\n", detokenising, megabytes / detokenising);
  std::printf("  scanning text  %8.3f s\n", scanning);
  std::printf("  ratio          %8.2f (aim: at most 2)\n", detokenising / scanning);
  return 0;
}
