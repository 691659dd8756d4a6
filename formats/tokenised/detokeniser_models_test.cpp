// The reader against what the interpreter itself wrote: the listings it
// saved of tokenised and protected programs, and a hoard of period programs.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "formats/tokenised/detokeniser.h"
#include "formats/tokenised/tokenised_fixture.h"

namespace korva {
namespace {

namespace fs = std::filesystem;

std::string pairDir() {
  return fixture::modelsDir() + "/detokenise";
}

// Pairs whose listing shows bytes the interpreter read past what the file
// holds (its keyword tables for unknown tokens, memory past a cut-off
// file); the reader reports the damage instead.
const std::map<std::string, long> kListedGarbage = {
    {"tokens", 5},               // token 80h
    {"truncated_code_NUM", 34},  // the file ends inside line 20
    {"truncated_code_REM", 31},
};

TEST(DetokeniseModels, MatchEveryListingTheInterpreterSaved) {
  if (!fs::exists(pairDir())) GTEST_SKIP() << "no model files at " << pairDir();
  for (const auto& entry : fs::directory_iterator(pairDir())) {
    if (entry.path().extension() != ".BAS") continue;
    const std::string name = entry.path().stem().string();
    const std::string program = fixture::readFile(entry.path().string());
    std::string listing = fixture::readFile(pairDir() + "/" + name + ".ASC");
    ASSERT_FALSE(listing.empty()) << name;
    ASSERT_EQ(listing.back(), '\x1A') << name << ": a saved listing ends with 1Ah";
    listing.pop_back();
    if (const auto garbage = kListedGarbage.find(name); garbage != kListedGarbage.end()) {
      try {
        detokenise(program);
        ADD_FAILURE() << name << ": read without error";
      } catch (const TokenisedError& e) {
        EXPECT_EQ(e.offset, garbage->second) << name << ": " << e.what();
      }
      continue;
    }
    EXPECT_EQ(detokenise(program), listing) << name;
  }
}

// The listing line of each number, as the interpreter wrote it.
std::map<unsigned, std::string> listingLines(const std::string& listing) {
  std::map<unsigned, std::string> lines;
  size_t pos = 0;
  while (pos < listing.size()) {
    size_t end = listing.find("\r\n", pos);
    if (end == std::string::npos) end = listing.size();
    const std::string line = listing.substr(pos, end - pos);
    lines.emplace(static_cast<unsigned>(std::strtoul(line.c_str(), nullptr, 10)), line);
    pos = end + 2;
  }
  return lines;
}

// In the token file each line holds one token; its links are dummies and
// unknown tokens list as garbage, so each line is read on its own.
TEST(DetokeniseModels, ListEveryKnownTokenAsTheInterpreter) {
  const std::string path = pairDir() + "/tokens.BAS";
  if (!fs::exists(path)) GTEST_SKIP() << "no model files at " << pairDir();
  const std::string file = fixture::readFile(path);
  const auto listed = listingLines(fixture::readFile(pairDir() + "/tokens.ASC"));
  for (size_t pos = 1; pos + 4 < file.size();) {
    const unsigned number =
        static_cast<unsigned char>(file[pos + 2]) | static_cast<unsigned char>(file[pos + 3]) << 8;
    const size_t end = file.find('\0', pos + 4);
    ASSERT_NE(end, std::string::npos);
    const std::string one = fixture::program({{number, file.substr(pos + 4, end - pos - 4)}});
    pos = end + 1;
    std::string text;
    try {
      text = detokenise(one);
    } catch (const TokenisedError&) {
      continue;  // a token the interpreter lists as garbage
    }
    if (number == 676) continue;  // FE A4: the home-computer sound keyword, garbage here
    ASSERT_TRUE(listed.count(number)) << number;
    EXPECT_EQ(text, listed.at(number) + "\r\n") << number;
  }
}

bool startsWithDigitAfterBlanks(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  return first != std::string::npos && text[first] >= '0' && text[first] <= '9';
}

TEST(DetokeniseModels, ReadEveryHoardProgramAsNumberedText) {
  const std::string dir = fixture::modelsDir() + "/tokenised-hoard";
  if (!fs::exists(dir)) GTEST_SKIP() << "no hoard at " << dir;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().extension() != ".BAS") continue;
    const std::string name = entry.path().filename().string();
    try {
      const std::string text = detokenise(fixture::readFile(entry.path().string()));
      EXPECT_TRUE(startsWithDigitAfterBlanks(text)) << name;
      EXPECT_EQ(text.find('\x1A'), std::string::npos) << name;
    } catch (const TokenisedError& e) {
      ADD_FAILURE() << name << ": " << e.what();
    }
  }
}

}  // namespace
}  // namespace korva
