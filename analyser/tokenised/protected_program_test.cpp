#include "analyser/tokenised/protected_program.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "analyser/tokenised/detokeniser.h"
#include "analyser/tokenised/tokenised_fixture.h"

namespace korva {
namespace {

// The cipher in its saving direction, written from the published
// description of the format: add the 11-count after the keys, take the
// 13-count before them.
std::string protect(const std::string& tokenised) {
  static const unsigned char key13[] = {0x9A, 0xF7, 0x19, 0x83, 0x24, 0x63, 0x43,
                                        0x83, 0x75, 0xCD, 0x8D, 0x84, 0xA9};
  static const unsigned char key11[] = {0x7C, 0x88, 0x59, 0x74, 0xE0, 0x97,
                                        0x26, 0x77, 0xC4, 0x1D, 0x1E};
  std::string out = "\xFE";
  for (size_t i = 1; i < tokenised.size(); ++i) {
    const size_t n = i - 1;
    const int c13 = 13 - static_cast<int>(n % 13);
    const int c11 = 11 - static_cast<int>(n % 11);
    unsigned char b = static_cast<unsigned char>(tokenised[i]) - c13;
    b ^= key13[c13 - 1] ^ key11[c11 - 1];
    out += static_cast<char>(static_cast<unsigned char>(b + c11));
  }
  return out;
}

TEST(Unprotect, UndoesTheCipherOverMoreThanOnePeriod) {
  std::string body = "\x91 \"";
  for (int i = 0; i < 200; ++i) body += static_cast<char>('A' + i % 26);
  const std::string tokenised = fixture::program({{10, body}, {20, "\x81"}});
  EXPECT_EQ(unprotect(protect(tokenised)), tokenised);
  EXPECT_EQ(detokenise(protect(tokenised)), detokenise(tokenised));
}

TEST(Unprotect, KeepsTheEmptyAndTheTypeByteOnly) {
  EXPECT_EQ(unprotect(""), "");
  EXPECT_EQ(unprotect("\xFE"), "\xFF");
}

TEST(Unprotect, GivesTheInterpretersOwnTokenisedSave) {
  const std::string dir = fixture::modelsDir() + "/detokenise";
  if (!std::filesystem::exists(dir)) GTEST_SKIP() << "no model files at " << dir;
  const std::string saved = fixture::readFile(dir + "/tokens_protected_PRT.BAS");
  const std::string plain = fixture::readFile(dir + "/tokens_protected_BIN.BAS");
  // The final 1Ah of the protected file is not enciphered, so it is not compared.
  ASSERT_EQ(saved.size(), plain.size());
  EXPECT_EQ(unprotect(saved).substr(0, saved.size() - 1), plain.substr(0, plain.size() - 1));
}

}  // namespace
}  // namespace korva
