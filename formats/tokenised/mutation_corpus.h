// Test support: damaged copies of tokenised programs, made the same way on
// every run from a fixed seed, for the mutation test and the fuzz corpus.
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "formats/tokenised/tokenised_fixture.h"

namespace korva::fixture {

// Small programs of every kind of item, and the first model and hoard
// programs under 6000 bytes when the model files are there.
inline std::vector<std::string> seedPrograms() {
  namespace fs = std::filesystem;
  std::vector<std::string> seeds = {
      program({{10, "\x91 \"HI\":\x8F\xD9 x"}, {20, "\x8B A \xCD \x0E\x0A\x00:\xA1 \x81"}}),
      program({{10, "A\xE7\x1D\x00\x00\x40\x81\xE9\x1F\xBE\x68\x21\xA2\xDA\x0F\x49\x82"},
               {20, "\x84 1,\"a:b\":\xB1\xE9 \x0C\xFF\x7F\xE8\x0B\x0F\x00"},
               {30, "\xFD\x81 \xFE\xA4 \xFF\xA5\x1C\x01\x02\x0F\x20"}}),
      program({{10, std::string("\x89\x0D\x75\x12", 4)}, {20, "\xD1\x91\xD0\x91"}}),
  };
  seeds.push_back(protect(seeds[0]));
  for (const char* sub : {"/detokenise", "/tokenised-hoard"}) {
    const std::string dir = modelsDir() + sub;
    if (!fs::exists(dir)) continue;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(dir))
      if (entry.path().extension() == ".BAS" && entry.file_size() < 6000)
        files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    if (files.size() > 24) files.resize(24);
    for (const auto& path : files) seeds.push_back(readFile(path.string()));
  }
  return seeds;
}

// One to three edits: a byte changed, put in or taken out, or the file cut;
// the type byte is kept.
inline std::string mutate(std::string file, std::mt19937& random) {
  const auto pick = [&](size_t n) {
    return std::uniform_int_distribution<size_t>(0, n - 1)(random);
  };
  const auto byte = [&] { return static_cast<char>(pick(256)); };
  for (size_t edits = 1 + pick(3); edits-- > 0 && file.size() > 1;) {
    const size_t at = 1 + pick(file.size() - 1);
    switch (pick(4)) {
      case 0:
        file[at] = byte();
        break;
      case 1:
        file.insert(file.begin() + static_cast<long>(at), byte());
        break;
      case 2:
        file.erase(at, 1);
        break;
      default:
        file.resize(at);
        break;
    }
  }
  return file;
}

// `count` damaged copies of the seed programs in turn.
inline std::vector<std::string> mutatedPrograms(size_t count, uint32_t seed) {
  const std::vector<std::string> seeds = seedPrograms();
  std::mt19937 random(seed);
  std::vector<std::string> copies;
  for (size_t i = 0; i < count; ++i) copies.push_back(mutate(seeds[i % seeds.size()], random));
  return copies;
}

}  // namespace korva::fixture
