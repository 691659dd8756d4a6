#include "checks/used_once.h"

#include <gtest/gtest.h>

#include "checks/check_test_support.h"

namespace korva {
namespace {

struct OnceCase {
  const char* name;
  std::vector<std::string> lines;
  std::vector<std::string> findings;
};

class UsedOnceTest : public ::testing::TestWithParam<OnceCase> {};

TEST_P(UsedOnceTest, OnlyVariablesOfASingleStatement) {
  std::vector<std::string> texts;
  for (const auto& f : checkUsedOnce(testing::modelOf(GetParam().lines))) {
    texts.push_back(std::to_string(f.fileLine) + ":" + std::to_string(f.column) + " " + f.text);
  }
  EXPECT_EQ(texts, GetParam().findings);
}

INSTANTIATE_TEST_SUITE_P(
    Programs, UsedOnceTest,
    ::testing::ValuesIn(std::vector<OnceCase>{
        {"Misspelt",
         {"10 SUM=0", "20 SUMM=SUM+1: PRINT SUM"},
         {"2:4 variable SUMM appears only in statement 20"}},
        {"ArraysAndLoopCounters",
         {"10 A(I)=A(I)+1"},
         {"1:4 variable A() appears only in statement 10",
          "1:6 variable I appears only in statement 10"}},
        {"ReservedWordsAndFileNumbersAreNoVariables",
         {"10 OPEN \"F\" AS #1: PRINT #1,X"},
         {"1:29 variable X appears only in statement 10"}},
        {"SyntaxWordIsNoVariable", {"10 FIELD #1, 4 AS D$", "20 PRINT D$"}, {}},
        {"UsedInTwoStatements", {"10 X=1", "20 PRINT X"}, {}},
        {"NamesInDataAreData", {"10 DATA TAPE RECORDER,26", "20 READ A$,B", "30 PRINT A$;B"}, {}},
        {"FunctionParameter", {"10 DEF FNA(Q)=Q*2", "20 PRINT FNA(1)"}, {}},
        // TOQ1 is a name: a keyword is a whole word only.
        {"NameBeginningWithAKeyword",
         {"10 FOR I=1TOQ1+1:NEXT I", "20 Q1=5"},
         {"1:8 variable I appears only in statement 10",
          "1:11 variable TOQ1 appears only in statement 10",
          "2:4 variable Q1 appears only in statement 20"}},
    }),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korva
