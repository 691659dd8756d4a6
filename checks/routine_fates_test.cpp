#include "checks/routine_fates.h"

#include <gtest/gtest.h>

#include "checks/check_test_support.h"

namespace korva {
namespace {

struct FateCase {
  const char* name;
  std::vector<std::string> lines;
  bool returns;
  bool endsProgram;
};

class RoutineFatesTest : public ::testing::TestWithParam<FateCase> {};

// The fate of the routine of line 100.
TEST_P(RoutineFatesTest, OfTheRoutineOfLine100) {
  const auto& c = GetParam();
  ProgramModel model = testing::modelOf(c.lines);
  auto fates = routineFates(model).routines;
  const RoutineFate* fate = nullptr;
  for (const auto& f : fates) {
    if (codeLineOf(model, f.start).number == 100) fate = &f;
  }
  ASSERT_NE(fate, nullptr);
  EXPECT_EQ(fate->returns, c.returns);
  EXPECT_EQ(fate->endsProgram, c.endsProgram);
}

INSTANTIATE_TEST_SUITE_P(
    Programs, RoutineFatesTest,
    ::testing::ValuesIn(std::vector<FateCase>{
        {"Returns", {"10 GOSUB 100: END", "100 PRINT: RETURN"}, true, false},
        {"ReturnThroughNext",
         {"10 GOSUB 100: END", "100 FOR I = 1 TO 2: NEXT I", "110 RETURN"},
         true,
         false},
        {"ReturnInElse", {"10 GOSUB 100: END", "100 IF A THEN 10 ELSE RETURN"}, true, false},
        // A GOTO out of a nested routine: neither can return.
        {"LeftFromANestedRoutine",
         {"10 GOSUB 100: GOTO 10", "100 GOSUB 200", "110 RETURN", "200 GOTO 10", "210 RETURN"},
         false,
         false},
        {"BusyWait",
         {"10 ON KEY(3) GOSUB 100: GOTO 10", "100 IF M = 1 THEN 100 ELSE 100"},
         false,
         false},
        {"ExitHandler", {"10 GOSUB 100: GOTO 10", "100 CLS: PRINT \"BYE\": END"}, false, true},
        {"ExitThroughAnotherExit",
         {"10 GOSUB 100: GOTO 10", "100 GOSUB 200", "200 CLOSE: CHAIN \"MENU\""},
         false,
         true},
        {"ExitOrMenu",
         {"10 GOSUB 100: GOTO 10", "100 IF A THEN SYSTEM", "110 GOTO 10"},
         false,
         false},
        // Routines that call each other end the program only through each other: neither does.
        {"ExitsThroughEachOther",
         {"10 GOSUB 100: GOTO 10", "100 GOSUB 200", "200 IF A THEN 100 ELSE GOSUB 100"},
         false,
         false},
        // A trap set inside it enters it again: no exit handler.
        {"EntersItselfByATrap",
         {"10 GOSUB 100: GOTO 10", "100 IF A THEN 110 ELSE END", "110 ON KEY(1) GOSUB 100: END"},
         false,
         false},
        {"ExitAfterAWait",
         {"10 GOSUB 100: GOTO 10", "100 IF INKEY$ = \"\" THEN 100", "110 RUN \"OTHER\""},
         false,
         true},
    }),
    [](const auto& info) { return std::string(info.param.name); });

// A long chain of routines, each calling the next: the last one's RETURN
// lets every one return, and a GOTO at the end of the chain none.
TEST(RoutineFatesChainTest, AReturnAtTheEndOfALongChainReachesItsStart) {
  for (bool last : {true, false}) {
    std::vector<std::string> lines = {"10 GOSUB 1000: END"};
    const int routines = 600;
    for (int i = 0; i < routines; ++i) {
      const int at = 1000 + i * 10;
      lines.push_back(std::to_string(at) + (i + 1 < routines
                                                ? " GOSUB " + std::to_string(at + 10) + ": RETURN"
                                                : (last ? " RETURN" : " GOTO 10")));
    }
    auto fates = routineFates(testing::modelOf(lines)).routines;
    ASSERT_EQ(fates.size(), static_cast<size_t>(routines));
    for (const auto& f : fates) EXPECT_EQ(f.returns, last);
  }
}

// Chains of exit handlers, each calling the next: every one ends the
// program, found once each however deep the chain; in the second, each
// handler's body holds every later one as well.
TEST(RoutineFatesChainTest, AnExitAtTheEndOfALongChainEndsEveryOne) {
  for (const char* body : {" GOSUB NEXT: END", " IF A THEN GOSUB NEXT ELSE NEXT"}) {
    std::vector<std::string> lines = {"10 GOSUB 1000: GOTO 10"};
    const int routines = 5000;
    for (int i = 0; i < routines; ++i) {
      const int at = 1000 + i * 10;
      std::string line = body;
      for (size_t n; (n = line.find("NEXT")) != std::string::npos;)
        line.replace(n, 4, std::to_string(at + 10));
      lines.push_back(std::to_string(at) + (i + 1 < routines ? line : " END"));
    }
    auto fates = routineFates(testing::modelOf(lines)).routines;
    ASSERT_EQ(fates.size(), static_cast<size_t>(routines)) << body;
    for (const auto& f : fates) EXPECT_TRUE(f.endsProgram) << body;
  }
}

}  // namespace
}  // namespace korva
