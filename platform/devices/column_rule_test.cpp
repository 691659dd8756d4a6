#include "platform/devices/column_rule.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korva {
namespace {

std::string times(char c, int n) {
  return std::string(static_cast<size_t>(n), c);
}

struct RuleCase {
  const char* name;
  std::vector<std::string> writes;  // written one after another
  std::string printed;
  int columnAfter;
};

class ColumnRuleTable : public ::testing::TestWithParam<RuleCase> {};

TEST_P(ColumnRuleTable, PrintsTheBytesWithForcedLineEnds) {
  const RuleCase& c = GetParam();
  ColumnRule rule;
  std::string printed;
  for (const std::string& w : c.writes) printed += rule.apply(w);
  EXPECT_EQ(printed, c.printed);
  EXPECT_EQ(rule.column(), c.columnAfter);
}

const std::string k80 = times('A', 80);
const std::string k79 = times('B', 79);

INSTANTIATE_TEST_SUITE_P(
    Lines, ColumnRuleTable,
    ::testing::Values(
        RuleCase{"Empty", {""}, "", 0}, RuleCase{"ShortLine", {"HELLO\r\n"}, "HELLO\r\n", 0},
        RuleCase{"SeventyNineThenLineEnd", {k79 + "\r\n"}, k79 + "\r\n", 0},
        // Exactly 80 then its own line end leaves an empty printed line.
        RuleCase{"EightyThenLineEnd", {k80 + "\r\n"}, k80 + "\r\n\r\n", 0},
        RuleCase{"EightyOneWraps", {k80 + "C"}, k80 + "\r\nC", 1},
        RuleCase{"TwoHundredWrapsTwice",
                 {times('D', 200)},
                 times('D', 80) + "\r\n" + times('D', 80) + "\r\n" + times('D', 40),
                 40},
        // The count goes on across separate writes.
        RuleCase{"CountSpansWrites", {k79, "E", "F"}, k79 + "E\r\nF", 1},
        // The printer check: byte 255 and CR pass unchanged, CR resets.
        RuleCase{"PrinterCheck", {"\xff\r"}, "\xff\r", 0},
        RuleCase{"CarriageReturnResets", {k79 + "\r" + k79 + "\r\n"}, k79 + "\r" + k79 + "\r\n", 0},
        // A line feed alone moves the paper, not the carriage.
        RuleCase{"LineFeedCounts", {k79 + "\n"}, k79 + "\n\r\n", 0},
        // The line feed of a line end does not count: the next line has 80.
        RuleCase{"FullLineAfterLineEnd", {"HI\r\n" + k80}, "HI\r\n" + k80 + "\r\n", 0},
        RuleCase{"LineEndSplitAcrossWrites", {"HI\r", "\n" + k79}, "HI\r\n" + k79, 79},
        RuleCase{"FormFeedCounts", {"\f" + k79 + "G"}, "\f" + k79 + "\r\nG", 1}),
    [](const ::testing::TestParamInfo<RuleCase>& info) { return std::string(info.param.name); });

TEST(ColumnRule, ResetStartsANewLine) {
  ColumnRule rule;
  rule.apply(k79);
  rule.reset();
  EXPECT_EQ(rule.apply("X"), "X");
  EXPECT_EQ(rule.column(), 1);
}

}  // namespace
}  // namespace korva
