#include "checks/used_once.h"

#include <gtest/gtest.h>

#include "checks/check_test_support.h"

namespace korva {
namespace {

ModelName name(std::string text, NameCategory category, std::vector<long> statements) {
  ModelName n;
  n.text = std::move(text);
  n.category = category;
  n.statements = std::move(statements);
  for (long s : n.statements) n.places.push_back({s / 10, 4, 1});
  return n;
}

TEST(UsedOnceTest, OnlyVariablesOfASingleStatement) {
  ProgramModel m = testing::fakeModel({"10 TOTAL=0", "20 TOTL=TOTAL+1: PRINT TOTAL",
                                       "30 A(I)=A(I)+1", "40 OPEN \"F\" AS #1: PRINT #1,X"});
  m.names = {
      name("TOTAL", NameCategory::Variable, {10, 20, 20}),
      name("TOTL", NameCategory::Variable, {20}),
      name("A()", NameCategory::Variable, {30, 30}),
      name("I", NameCategory::Variable, {30}),
      name("PRINT", NameCategory::ReservedWord, {20}),
      name("#1", NameCategory::IoItem, {40}),
      name("X", NameCategory::Variable, {40}),
  };
  auto findings = checkUsedOnce(m);
  std::vector<std::string> texts;
  for (const auto& f : findings) texts.push_back(f.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"variable TOTL appears only in statement 20",
                                             "variable A() appears only in statement 30",
                                             "variable I appears only in statement 30",
                                             "variable X appears only in statement 40"}));
  EXPECT_EQ(testing::placesOf(findings), (std::vector<std::string>{"2:4", "3:4", "3:4", "4:4"}));
}

}  // namespace
}  // namespace korva
