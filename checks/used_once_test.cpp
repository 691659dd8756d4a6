/*
 * Runs checkUsedOnce over small BASIC programs and compares each finding in full, place and text.
 * The text matters here because it shows which name was told and whether it was taken as an array,
 * as A() is, or as a plain variable.
 */
#include "checks/used_once.h"

#include <gtest/gtest.h>

#include "checks/check_test_support.h"

namespace korva {
namespace {

// Each finding is written as file line, colon, column, a space and the text; the number that ends
// the text is the BASIC line number, not the file line.
struct OnceCase {
  const char* name;
  std::vector<std::string> lines;
  std::vector<std::string> findings;
};

class UsedOnceTest : public ::testing::TestWithParam<OnceCase> {};

// The order counts as well: findings come sorted by file line and then column, whatever order the
// model keeps its names in.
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
        // The letter of DEFINT is no use of C; the array is used in two.
        {"ADefintLetterOfAWholeArray", {"10 DEFINT C", "20 DIM C(5)", "30 ERASE C"}, {}},
        {"NamesInDataAreData", {"10 DATA TAPE RECORDER,26", "20 READ A$,B", "30 PRINT A$;B"}, {}},
        {"FunctionParameter", {"10 DEF FNA(Q)=Q*2", "20 PRINT FNA(1)"}, {}},
        // The array forms without subscripts name the array.
        {"EraseNamesTheArray", {"10 DIM PSSSCOLOR(9)", "20 ERASE PSSSCOLOR"}, {}},
        {"GraphicsPutNamesTheArray",
         {"10 DIM DTASAVE%(8002): GET (0, 0)-(9, 9), DTASAVE%", "20 PUT (0, 0), DTASAVE%"},
         {}},
        {"CommonNamesTheArray", {"10 DIM T(9)", "20 COMMON T"}, {}},
        {"AWholeArrayUseAloneIsOnce",
         {"10 DIM A(9)", "20 ERASE B"},
         {"1:8 variable A(9) appears only in statement 10",
          "2:10 variable B appears only in statement 20"}},
        // Names that are no variables the program runs with.
        {"DefintLettersAreNoVariables", {"10 DEFINT A-Z: DEFSTR S"}, {}},
        {"LineBoxLetters", {"10 SCREEN 1: LINE (1, 1)-(9, 9), 3, BF"}, {}},
        {"TextAfterGosubsNumber", {"10 GOSUB 100 CHOICE: END", "100 RETURN"}, {}},
        {"KeywordsOfTheTable", {"10 OPEN \"F\" AS #1: LOCK #1: UNLOCK #1: PALETTE 1, 2"}, {}},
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
