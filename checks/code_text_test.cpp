/*
 * Checks how a BASIC line is cut into statements and how its bytes are classed as code, string,
 * remark or DATA. A table of lines drives codeStatements, with texts that start after the line
 * number, while textParts gets whole lines, number included. beginsWithWord is tried by itself on
 * GOTO and GOSUB, written in one word and in two.
 */
#include "checks/code_text.h"

#include <gtest/gtest.h>

namespace korva {
namespace {

struct CodeCase {
  const char* name;
  const char* text;
  std::vector<std::string> statements;
};

class CodeTextTest : public ::testing::TestWithParam<CodeCase> {};

TEST_P(CodeTextTest, Statements) {
  EXPECT_EQ(codeStatements(GetParam().text), GetParam().statements);
}

// An open string keeps its single quote and runs to the end, so the colon inside it splits
// nothing. A remark or DATA statement standing alone still leaves an empty entry, which keeps the
// entries after it in their positions.
INSTANTIATE_TEST_SUITE_P(Lines, CodeTextTest,
                         ::testing::ValuesIn(std::vector<CodeCase>{
                             {"SplitAtColons", " print a: goto 10", {"PRINT A", "GOTO 10"}},
                             {"StringsBlanked", " PRINT \"A:GOTO 5\":END", {"PRINT \"\"", "END"}},
                             {"OpenStringToTheEnd", " PRINT \"A:B", {"PRINT \""}},
                             {"RemarkDropped", " PRINT: REM GOTO 10: END", {"PRINT", ""}},
                             {"ApostropheDropped", " GOTO 10 ' : END", {"GOTO 10 "}},
                             {"RemarkAfterThen", " IF A THEN REM : GOTO 10", {"IF A THEN "}},
                             {"DataDropped", " DATA GOTO,\"X:Y\": PRINT", {"", "PRINT"}},
                             {"QuotedColonInData", " DATA \"A:B\",C: PRINT", {"", "PRINT"}},
                             {"RemInsideAWordIsNoRemark", " PREM=1", {"PREM=1"}},
                         }),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TextPartsTest, EachByteItsPart) {
  auto parts = [](std::string_view text) {
    std::string out;
    for (auto p : textParts(text)) out.push_back(static_cast<char>(p));
    return out;
  };
  // The quotes count as string and the colon that ends the items as code: 7 c, 3 d, 3 s, then 7 c.
  EXPECT_EQ(parts("10 DATA 5,\"X\":GOTO 5"), "cccccccdddsssccccccc");
  EXPECT_EQ(parts("10 PRINT\"A\":REM 5"), "ccccccccssscrrrrr");
  EXPECT_EQ(parts("10 IF A THEN REM 5"), "cccccccccccccrrrrr");
  EXPECT_EQ(parts("10 GOTO 5 'X"), "ccccccccccrr");
}

TEST(BeginsWithWordTest, GoMayStandApartFromTo) {
  EXPECT_TRUE(beginsWithWord("GO TO 10", "GOTO"));
  EXPECT_TRUE(beginsWithWord("GOTO10", "GOTO"));
  EXPECT_FALSE(beginsWithWord("GOSUB 10", "GOTO"));
  EXPECT_TRUE(beginsWithWord("GO SUB 10", "GOSUB"));
}

}  // namespace
}  // namespace korva
