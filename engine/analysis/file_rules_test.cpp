/*
 * Tests two helpers that need neither a store nor a scanned line: which words count as string
 * items, and how a literal becomes an input/output name.
 */
#include "engine/analysis/file_rules.h"

#include <gtest/gtest.h>

namespace korva {
namespace {

TEST(IsStringItem, LiteralsDollarNamesAndDefstrLetters) {
  TypeDeclarations none;
  TypeDeclarations defstr;
  defstr.declaredKinds[4] = true;
  defstr.letterTypes['F' - 'A'] = 4;
  defstr.letterTypes['I' - 'A'] = 1;
  struct Case {
    const char* word;
    bool plain, withDefstr;
  };
  const Case cases[] = {
      {"\"X\" ", true, true}, {"F$", true, true},  {"AB$ ", true, true}, {"F1", false, true},
      {"F ", false, true},    {"F%", false, true}, {"I ", false, false}, {"A ", false, false},
      {"", false, false},     {"$ ", true, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(isStringItem(none, c.word), c.plain) << c.word;
    EXPECT_EQ(isStringItem(defstr, c.word), c.withDefstr) << c.word;
  }
  // Letter types without a DEFSTR seen do not make strings.
  TypeDeclarations typesOnly;
  typesOnly.letterTypes['F' - 'A'] = 4;
  EXPECT_FALSE(isStringItem(typesOnly, "F1"));
}

TEST(NormaliseLiteral, CapitalsFillAndTwoBlanks) {
  struct Case {
    const char* literal;
    const char* name;
  };
  // Five characters such as "lpt1:" are filled to six, and a blank after the closing quote is
  // dropped. The byte \xe4 stays, since only a to z are raised.
  const Case cases[] = {
      {"\"lpt1:\"", "  \"LPT1: \""},
      {"\"DATA.TXT\"", "  \"DATA.TXT\""},
      {"\"\"", "  \"\""},
      {"\"O\" ", "  \"O \""},
      {"\"a b\" ", "  \"A B \""},
      {"\"\xe4x\"", "  \"\xe4X\""},
  };
  for (const auto& c : cases) {
    std::string out = "leftover";
    normaliseLiteral(c.literal, out);
    EXPECT_EQ(out, c.name) << c.literal;
  }
}

}  // namespace
}  // namespace korva
