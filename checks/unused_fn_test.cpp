/*
 * Runs checkUnusedFn over small BASIC programs and compares the places of the functions it reports
 * as never called.
 */
#include "checks/unused_fn.h"

#include <gtest/gtest.h>

#include "checks/check_test_support.h"

namespace korva {
namespace {

using testing::CheckCase;

class UnusedFnTest : public ::testing::TestWithParam<CheckCase> {};

// An empty list of places asserts that every function defined has a call.
TEST_P(UnusedFnTest, FindsExactlyTheseFaults) {
  const auto& c = GetParam();
  auto findings = checkUnusedFn(testing::modelOf(c.lines));
  EXPECT_EQ(testing::placesOf(findings), c.places);
}

// A finding stands at the start of the defining line, so it is "1:1" although DEF begins at column
// 4. A call from another function's body counts, as FNA's in FNB does; a name inside a string does
// not.
INSTANTIATE_TEST_SUITE_P(
    Programs, UnusedFnTest,
    ::testing::ValuesIn(std::vector<CheckCase>{
        {"NeverCalled", {"10 DEF FNA(X)=X*2", "20 PRINT 1"}, {"1:1"}},
        {"Called", {"10 DEF FNA(X)=X*2", "20 PRINT FNA(3)"}, {}},
        {"CalledWithBlank", {"10 DEF FN SQ(X)=X*X", "20 PRINT FN SQ(3)"}, {}},
        {"CalledWithTypeMark", {"10 DEF FNR$(X$)=X$", "20 PRINT FNR$(\"A\")"}, {}},
        {"CalledFromAnotherFunction",
         {"10 DEF FNA(X)=X*2:DEF FNB(X)=FNA(X)+1", "20 PRINT FNB(1)"},
         {}},
        {"NameInStringIsNoCall", {"10 DEF FNA(X)=X", "20 PRINT \"FNA(1)\""}, {"1:1"}},
        {"DefinedInRemark", {"10 REM DEF FNA(X)=X"}, {}},
        {"LowerCase", {"10 def fnq(x)=x", "20 print fnq(1)"}, {}},
        {"DefinedTwiceToldOnce", {"10 DEF FNA(X)=X", "20 DEF FNA(X)=2*X"}, {"1:1"}},
    }),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korva
