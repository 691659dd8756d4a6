/*
 * Compares the displayed text of findings with exact strings, with colour and caret switched on
 * separately. The findings are made by hand with a check looked up by name, so the severity shown
 * comes from the check registry. Both charsets are covered: PC bytes, and UTF-8 where bytes and
 * characters differ in number.
 */
#include "checks/finding_display.h"

#include <gtest/gtest.h>

namespace korva {
namespace {

ReportedFinding at(long line, long column, const char* check) {
  return {{line, column, "something is wrong"}, findCheck(check)};
}

TEST(FindingDisplayTest, PlainColouredAndWithCaret) {
  // Byte 81 hex is one PC character, shown as a u with two dots. Column 18 therefore has 17
  // characters before it, plus the four of the indent.
  const std::vector<std::string> lines = {"10 GOTO 50", "20 PRINT \"\x81\":GOTO 9"};
  auto f = at(2, 18, "undefined-line");
  EXPECT_EQ(displayFinding("P.BAS", f, lines, TextCharset::Pc, {}),
            "P.BAS:2:18: error: something is wrong [undefined-line]\n");
  EXPECT_EQ(displayFinding("P.BAS", f, lines, TextCharset::Pc, {false, true}),
            "P.BAS:2:18: error: something is wrong [undefined-line]\n"
            "    20 PRINT \"\u00fc\":GOTO 9\n" +
                std::string(4 + 17, ' ') + "^\n");
  EXPECT_EQ(displayFinding("P.BAS", at(1, 1, "unreachable"), lines, TextCharset::Pc, {true, false}),
            "\x1b[1mP.BAS:1:1:\x1b[0m \x1b[1;35mwarning:\x1b[0m something is wrong "
            "[\x1b[1;35munreachable\x1b[0m]\n");
}

TEST(FindingDisplayTest, ACaretPastTheLineStandsAtItsEndAndNoLineHasNone) {
  const std::vector<std::string> lines = {"10 END"};
  EXPECT_EQ(displayFinding("P.BAS", at(1, 40, "used-once"), lines, TextCharset::Pc, {false, true}),
            "P.BAS:1:40: note: something is wrong [used-once]\n    10 END\n          ^\n");
  EXPECT_EQ(displayFinding("P.BAS", at(5, 1, "used-once"), lines, TextCharset::Pc, {false, true}),
            "P.BAS:5:1: note: something is wrong [used-once]\n");
}

// A program already in UTF-8 is shown as it is, its message too, and the
// caret stands under the character its byte column is in.
TEST(FindingDisplayTest, AUtf8ProgramIsShownAsItIs) {
  // The literal is split before the e because a hex escape takes in all hex digits that follow,
  // and e is one. Column 23 has 22 bytes before it, two of them second bytes of a character, so 20
  // blanks follow the indent.
  const std::vector<std::string> lines = {
      "10 PRINT \"Gr\xC3\xB6\xC3\x9F"
      "e\": GOTO 9"};
  const ReportedFinding f = {{1, 23,
                              "'PRINT \"Gr\xC3\xB6\xC3\x9F"
                              "e\"' is wrong"},
                             findCheck("undefined-line")};
  EXPECT_EQ(displayFinding("P.BAS", f, lines, TextCharset::Utf8, {false, true}),
            "P.BAS:1:23: error: 'PRINT \"Gr\u00f6\u00dfe\"' is wrong [undefined-line]\n"
            "    10 PRINT \"Gr\u00f6\u00dfe\": GOTO 9\n" +
                std::string(4 + 20, ' ') + "^\n");
  // The same bytes read as PC text give one character per byte, so the two UTF-8 letters become
  // four.
  EXPECT_EQ(displayFinding("P.BAS", f, lines, TextCharset::Pc, {false, false}),
            "P.BAS:1:23: error: 'PRINT \"Gr\u251c\u2562\u251c\u0192e\"' is wrong "
            "[undefined-line]\n");
}

}  // namespace
}  // namespace korva
