#include "checks/used_once.h"

#include <gtest/gtest.h>

#include "checks/check_test_support.h"

namespace korva {
namespace {

TEST(UsedOnceTest, OnlyVariablesOfASingleStatement) {
  ProgramModel m = testing::modelOf({"10 TOTAL=0", "20 TOTL=TOTAL+1: PRINT TOTAL", "30 A(I)=A(I)+1",
                                     "40 OPEN \"F\" AS #1: PRINT #1,X"});
  auto findings = checkUsedOnce(m);
  std::vector<std::string> texts;
  for (const auto& f : findings) texts.push_back(f.text);
  // TOTAL is used twice, PRINT is a reserved word and #1 an input/output item.
  EXPECT_EQ(texts, (std::vector<std::string>{"variable A() appears only in statement 30",
                                             "variable I appears only in statement 30",
                                             "variable TOTL appears only in statement 20",
                                             "variable X appears only in statement 40"}));
  EXPECT_EQ(testing::placesOf(findings), (std::vector<std::string>{"3:4", "3:6", "2:4", "4:29"}));
}

}  // namespace
}  // namespace korva
