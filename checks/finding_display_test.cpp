#include "checks/finding_display.h"

#include <gtest/gtest.h>

namespace korva {
namespace {

ReportedFinding at(long line, long column, const char* check) {
  return {{line, column, "something is wrong"}, findCheck(check)};
}

TEST(FindingDisplayTest, PlainColouredAndWithCaret) {
  const std::vector<std::string> lines = {"10 GOTO 50", "20 PRINT \"\x81\":GOTO 9"};
  auto f = at(2, 18, "undefined-line");
  EXPECT_EQ(displayFinding("P.BAS", f, lines, {}),
            "P.BAS:2:18: error: something is wrong [undefined-line]\n");
  EXPECT_EQ(displayFinding("P.BAS", f, lines, {false, true}),
            "P.BAS:2:18: error: something is wrong [undefined-line]\n"
            "    20 PRINT \"\u00fc\":GOTO 9\n" +
                std::string(4 + 17, ' ') + "^\n");
  EXPECT_EQ(displayFinding("P.BAS", at(1, 1, "unreachable"), lines, {true, false}),
            "\x1b[1mP.BAS:1:1:\x1b[0m \x1b[1;35mwarning:\x1b[0m something is wrong "
            "[\x1b[1;35munreachable\x1b[0m]\n");
}

TEST(FindingDisplayTest, ACaretPastTheLineStandsAtItsEndAndNoLineHasNone) {
  const std::vector<std::string> lines = {"10 END"};
  EXPECT_EQ(displayFinding("P.BAS", at(1, 40, "used-once"), lines, {false, true}),
            "P.BAS:1:40: note: something is wrong [used-once]\n    10 END\n          ^\n");
  EXPECT_EQ(displayFinding("P.BAS", at(5, 1, "used-once"), lines, {false, true}),
            "P.BAS:5:1: note: something is wrong [used-once]\n");
}

}  // namespace
}  // namespace korva
