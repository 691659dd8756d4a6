#include "checks/for_next.h"

#include <gtest/gtest.h>

#include "checks/check_test_support.h"

namespace korva {
namespace {

using testing::CheckCase;

class ForNextTest : public ::testing::TestWithParam<CheckCase> {};

TEST_P(ForNextTest, FindsExactlyTheseFaults) {
  const auto& c = GetParam();
  EXPECT_EQ(testing::placesOf(checkForNext(testing::modelOf(c.lines))), c.places);
}

INSTANTIATE_TEST_SUITE_P(
    Programs, ForNextTest,
    ::testing::ValuesIn(std::vector<CheckCase>{
        // The FOR line of a loop was lost.
        {"NextWithoutFor",
         {"10 FOR I = 1 TO 2: NEXT I", "20 FOR J = 1 TO 2", "30 NEXT J", "40 NEXT I", "50 END"},
         {"4:4"}},
        {"BareNextWithoutFor", {"10 PRINT", "20 NEXT", "30 END"}, {"2:4"}},
        {"NextOfAnotherLoop", {"10 FOR K = 1 TO 2", "20 NEXT J", "30 END"}, {"1:4", "2:4"}},
        {"ForWithoutNext", {"10 FOR I = 1 TO 2", "20 PRINT I", "30 END"}, {"1:4"}},
        {"WendWithoutWhile", {"10 PRINT", "20 WEND", "30 END"}, {"2:4"}},
        {"WhileWithoutWend", {"10 WHILE A", "20 A = A - 1", "30 END"}, {"1:4"}},
        // A routine starts with no loop open, as NEXT looks no further
        // back than the GOSUB.
        {"NextOfTheCallersLoop",
         {"10 FOR I = 1 TO 2: GOSUB 100: NEXT I", "20 END", "100 NEXT I: RETURN"},
         {"3:5"}},
        // A line replaced by a later one of its number never runs.
        {"ReplacedLineLeftOut",
         {"10 FOR I = 1 TO 2", "20 NEXT J", "20 NEXT I", "30 NEXT I", "40 END"},
         {"4:4"}},
        {"LinesOutOfOrder", {"20 NEXT I", "10 FOR I = 1 TO 2", "30 END"}, {}},
        // Near misses.
        {"Nested", {"10 FOR I = 1 TO 2: FOR J = 1 TO 2", "20 NEXT J, I", "30 END"}, {}},
        {"TwoNextsOfOneLoop",
         {"10 FOR I = 1 TO 9", "20 IF I = 5 THEN NEXT I: GOTO 40", "30 PRINT I: NEXT I", "40 END"},
         {}},
        {"OuterNextClosesInner", {"10 FOR I = 1 TO 2: FOR J = 1 TO 2", "20 NEXT I", "30 END"}, {}},
        {"WhileWend", {"10 WHILE A: A = A - 1: WEND", "20 END"}, {}},
        {"BareNext", {"10 FOR I = 1 TO 2: PRINT I: NEXT", "20 END"}, {}},
        {"LoopLeftByGotoInARoutine",
         {"10 GOSUB 100: END", "100 FOR I = 1 TO 9: IF I = 3 THEN 120", "110 NEXT I", "120 RETURN"},
         {}},
    }),
    [](const auto& info) { return std::string(info.param.name); });

// The open loops are rows of 64 bits: loops enough to fill one, and one
// more, with a WHILE or without.
TEST(ForNextManyLoops, RowsOfOpenLoopsBeyondOneWord) {
  for (int variables : {63, 64, 65}) {
    for (bool withWhile : {false, true}) {
      std::vector<std::string> lines;
      for (int i = 1; i <= variables; ++i)
        lines.push_back("FOR V" + std::to_string(i) + " = 1 TO 2");
      if (withWhile) lines.push_back("WHILE A");
      lines.push_back("NEXT Q");
      lines.push_back("NEXT V" + std::to_string(variables));
      lines.push_back("NEXT");
      if (withWhile) lines.push_back("WEND: WEND");
      lines.push_back("END");
      for (size_t i = 0; i < lines.size(); ++i)
        lines[i] = std::to_string(10 * (i + 1)) + " " + lines[i];
      const auto findings = checkForNext(testing::modelOf(lines));
      const int q = variables + (withWhile ? 2 : 1);  // the file line of NEXT Q
      const std::string place =
          std::to_string(q) + ":" + std::to_string(std::to_string(10 * q).size() + 2);
      ASSERT_EQ(testing::placesOf(findings), std::vector<std::string>{place})
          << variables << (withWhile ? " with WHILE" : "");
      EXPECT_NE(findings[0].text.find("the FOR loops open here are V1, V10,"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace korva
