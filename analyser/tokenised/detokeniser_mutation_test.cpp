// The reader over damaged copies of real and small programs: every copy
// must either read or give TokenisedError, never crash or throw anything else.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>

#include "analyser/tokenised/detokeniser.h"
#include "analyser/tokenised/tokenised_fixture.h"

namespace korva {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> seedPrograms() {
  std::vector<std::string> seeds = {
      fixture::program(
          {{10, "\x91 \"HI\":\x8F\xD9 x"}, {20, "\x8B A \xCD \x0E\x0A\x00:\xA1 \x81"}}),
      fixture::program({{10, "A\xE7\x1D\x00\x00\x40\x81\xE9\x1F\xBE\x68\x21\xA2\xDA\x0F\x49\x82"},
                        {20, "\x84 1,\"a:b\":\xB1\xE9 \x0C\xFF\x7F\xE8\x0B\x0F\x00"},
                        {30, "\xFD\x81 \xFE\xA4 \xFF\xA5\x1C\x01\x02\x0F\x20"}}),
      fixture::program({{10, std::string("\x89\x0D\x75\x12", 4)}, {20, "\xD1\x91\xD0\x91"}}),
  };
  for (const char* sub : {"/detokenise", "/tokenised-hoard"}) {
    const std::string dir = fixture::modelsDir() + sub;
    if (!fs::exists(dir)) continue;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(dir))
      if (entry.path().extension() == ".BAS" && entry.file_size() < 6000)
        files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    if (files.size() > 24) files.resize(24);
    for (const auto& path : files) seeds.push_back(fixture::readFile(path.string()));
  }
  return seeds;
}

std::string mutate(std::string file, std::mt19937& random) {
  const auto pick = [&](size_t n) {
    return std::uniform_int_distribution<size_t>(0, n - 1)(random);
  };
  const auto byte = [&] { return static_cast<char>(pick(256)); };
  for (size_t edits = 1 + pick(3); edits-- > 0 && file.size() > 1;) {
    const size_t at = 1 + pick(file.size() - 1);  // keep the type byte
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

TEST(DetokeniseMutations, EveryDamagedCopyReadsOrGivesTokenisedError) {
  const std::vector<std::string> seeds = seedPrograms();
  std::mt19937 random(20240611);
  for (int run = 0; run < 4000; ++run) {
    const std::string file = mutate(seeds[static_cast<size_t>(run) % seeds.size()], random);
    try {
      const std::string text = detokenise(file);
      ASSERT_LE(text.size(), file.size() * 40) << "run " << run;
    } catch (const TokenisedError& e) {
      ASSERT_GE(e.offset, 0) << "run " << run;
      ASSERT_LE(e.offset, static_cast<long>(file.size())) << "run " << run;
    } catch (const std::exception& e) {
      FAIL() << "run " << run << ": " << e.what();
    }
  }
}

}  // namespace
}  // namespace korva
