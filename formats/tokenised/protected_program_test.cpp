#include "formats/tokenised/protected_program.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "formats/tokenised/detokeniser.h"
#include "formats/tokenised/tokenised_fixture.h"

namespace korva {
namespace {

TEST(Unprotect, UndoesTheCipherOverMoreThanOnePeriod) {
  std::string body = "\x91 \"";
  for (int i = 0; i < 200; ++i) body += static_cast<char>('A' + i % 26);
  const std::string tokenised = fixture::program({{10, body}, {20, "\x81"}});
  EXPECT_EQ(unprotect(fixture::protect(tokenised)), tokenised);
  EXPECT_EQ(detokenise(fixture::protect(tokenised)), detokenise(tokenised));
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

TEST(Protect, EnciphersAsThePublishedDescription) {
  std::string body = "\x91 \"";
  for (int i = 0; i < 300; ++i) body += static_cast<char>(i);
  const std::string tokenised = fixture::program({{10, body}, {20, "\x81"}});
  EXPECT_EQ(protect(tokenised), fixture::protect(tokenised));
  EXPECT_EQ(protect(""), "");
}

TEST(Protect, GivesTheInterpretersOwnProtectedSave) {
  const std::string dir = fixture::modelsDir() + "/detokenise";
  if (!std::filesystem::exists(dir)) GTEST_SKIP() << "no model files at " << dir;
  const std::string saved = fixture::readFile(dir + "/tokens_protected_PRT.BAS");
  const std::string plain = fixture::readFile(dir + "/tokens_protected_BIN.BAS");
  const std::string enciphered = protect(plain.substr(0, plain.size() - 1));
  EXPECT_EQ(enciphered + '\x1A', saved);
}

}  // namespace
}  // namespace korva
