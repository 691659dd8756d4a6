/*
 * Runs `renumber` on small programs held in strings, building the model from the program text with
 * `modelOf`. Table-driven cases cover the kinds of reference, the start, old and step of a
 * request, and the refusals; single tests cover line ends, bytes above 127 and numbers that only
 * look like references. Successful runs are compared with literal text, either the first line or
 * the whole file, so a changed blank or letter there fails too. Refusals are compared by their
 * exact message and must leave no output behind.
 */
#include "renum/renumber.h"

#include <gtest/gtest.h>

#include <cctype>

#include "platform/devices/text_lines.h"
#include "model/load_program.h"

namespace korva {
namespace {

// `renumber` needs the model and the bytes to belong together, as it finds each line of the model
// in the bytes again; the callers therefore pass the same string to both, except where a refusal
// case sets them apart.
ProgramModel modelOf(const std::string& bytes) {
  return loadProgramBytes(bytes, "PROG.BAS");
}

// The end follows the last line too, and an empty list gives an empty string.
std::string joined(const std::vector<std::string>& lines, const char* end) {
  std::string out;
  for (const auto& l : lines) out += l + end;
  return out;
}

struct KindCase {
  const char* name;
  // The defaults start at 10 and step by 10, from the program's first line on.
  std::vector<std::string> program;  // renumbered with the defaults
  std::string line;                  // the first line, renumbered
  std::vector<std::string> undefined;
};

class RenumberKindTest : public ::testing::TestWithParam<KindCase> {};

TEST_P(RenumberKindTest, RewritesTheReference) {
  const auto& c = GetParam();
  const std::string bytes = joined(c.program, "\r\n");
  // The empty request leaves `oldStart` unset, so the whole program is renumbered.
  auto out = renumber(bytes, modelOf(bytes), {});
  ASSERT_TRUE(out.ok()) << out.refusal;
  auto lines = splitLines(out.bytes);
  // Must stop the test here, because `lines[0]` of an empty list would be undefined behaviour.
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], c.line);
  EXPECT_EQ(out.undefined, c.undefined);
}

// With one line in front, the defaults map 100 to 20, 200 to 30 and 250 to 40; the expected lines
// of the cases below rest on this.
const std::vector<std::string> kTargets = {"100 A", "200 B", "250 C"};

// `first` needs a statement number below 100: the targets follow it, and a program that is not in
// ascending order is refused.
std::vector<std::string> with(std::string first) {
  std::vector<std::string> p = {std::move(first)};
  p.insert(p.end(), kTargets.begin(), kTargets.end());
  return p;
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, RenumberKindTest,
    ::testing::ValuesIn(std::vector<KindCase>{
        {"Goto", with("5 goto 200"), "10 goto 30", {}},
        {"Gosub", with("5 GOSUB 250:PRINT"), "10 GOSUB 40:PRINT", {}},
        // A keyword is a whole word: GOSUB250 is a name.
        {"KeywordAndDigitsMakeAName", with("5 GOSUB250:PRINT"), "10 GOSUB250:PRINT", {}},
        {"ThenElse", with("5 IF X THEN 100 ELSE 0200"), "10 IF X THEN 20 ELSE 30", {}},
        {"Else", with("5 IF X THEN PRINT ELSE 200"), "10 IF X THEN PRINT ELSE 30", {}},
        {"Restore", with("5 RESTORE 250"), "10 RESTORE 40", {}},
        {"Resume", with("5 RESUME 100"), "10 RESUME 20", {}},
        {"Return", with("5 RETURN 200"), "10 RETURN 30", {}},
        {"Run", with("5 RUN 100"), "10 RUN 20", {}},
        {"Erl", with("5 IF ERL = 200 THEN RESUME NEXT"), "10 IF ERL = 30 THEN RESUME NEXT", {}},
        {"ErlArithmetic",
         with("5 PRINT ERL+100: PRINT (ERL+200)/2"),
         "10 PRINT ERL+20: PRINT (ERL+30)/2",
         {"Undefined line 2 in 5"}},
        {"List", with("5 LIST 100-250"), "10 LIST 20-40", {}},
        {"Llist", with("5 LLIST 200-"), "10 LLIST 30-", {}},
        {"Delete", with("5 DELETE 100-200"), "10 DELETE 20-30", {}},
        {"Edit", with("5 EDIT 250"), "10 EDIT 40", {}},
        {"ChainDeleteButNotChainsLine",
         with("5 CHAIN MERGE \"OV\",200,ALL,DELETE 100-250"),
         "10 CHAIN MERGE \"OV\",200,ALL,DELETE 20-40",
         {}},
        {"OnGoto", with("5 ON K GOTO 100, 200,250"), "10 ON K GOTO 20, 30,40", {}},
        {"OnGosub", with("5 ON K GOSUB 250,100"), "10 ON K GOSUB 40,20", {}},
        {"OnGosubWithSemicolon", with("5 ON X GOSUB 100;200"), "10 ON X GOSUB 20;30", {}},
        {"OnErrorGoto", with("5 ON ERROR GOTO 250"), "10 ON ERROR GOTO 40", {}},
        {"OnErrorGotoZeroStays", {"0 ON ERROR GOTO 0"}, "10 ON ERROR GOTO 0", {}},
        // RESUME 0 means RESUME: renumbering it would send the program to a line.
        {"ResumeZeroStays", {"0 RESUME 0"}, "10 RESUME 0", {}},
        {"EventTrapZeroIsRenumbered",
         {"0 ON TIMER(1) GOSUB 0: ON KEY(1) GOSUB 0"},
         "10 ON TIMER(1) GOSUB 10: ON KEY(1) GOSUB 10",
         {}},
        {"EventTrapZeroWithoutALineZero",
         {"5 ON KEY(1) GOSUB 0"},
         "10 ON KEY(1) GOSUB 0",
         {"Undefined line 0 in 5"}},
        {"GotoZeroIsALine", {"0 GOTO 0"}, "10 GOTO 10", {}},
        {"ZeroNoneWithoutLineZero", {"5 ON ERROR GOTO 0"}, "10 ON ERROR GOTO 0", {}},
        {"OnEventGosub", with("5 ON KEY(1) GOSUB 200"), "10 ON KEY(1) GOSUB 30", {}},
        {"NoBlankAfterTheLinesNumber", with("5GOTO 100"), "10GOTO 20", {}},
        {"ElseRightAfterTheNumber", with("5 IF A THEN 100ELSE 200"), "10 IF A THEN 20ELSE 30", {}},
        {"GoToWithBlanks", with("5 GO TO 100: GO  SUB 200"), "10 GO TO 20: GO  SUB 30", {}},
        {"TabAfterGoto", with("5 GOTO\t100"), "10 GOTO\t20", {}},
        {"BlanksInsideTheNumber", with("5 GOTO 1 00"), "10 GOTO 20", {}},
        {"RenumsOwnNumbers", with("5 RENUM 100,200,250"), "10 RENUM 20,30,40", {}},
        {"NotInStringsRemarksOrData",
         with("5 PRINT \"GOTO 100\": DATA 100: REM GOTO 100"),
         "10 PRINT \"GOTO 100\": DATA 100: REM GOTO 100",
         {}},
        {"NamesLikeKeywordsHoldNoReference",
         with("5 GOTO100=1: RETURNX=200"),
         "10 GOTO100=1: RETURNX=200",
         {}},
    }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RenumberLikeTheInterpreter, ALineFeedInsideALine) {
  const std::string bytes = "10 ON X GOSUB 100,\n 200\r\n100 RETURN\r\n200 RETURN\r\n";
  auto out = renumber(bytes, modelOf(bytes), {1000, {}, 10});
  ASSERT_TRUE(out.ok()) << out.refusal;
  EXPECT_EQ(out.bytes, "1000 ON X GOSUB 1010,\n 1020\r\n1010 RETURN\r\n1020 RETURN\r\n");
}

TEST(RenumberLikeTheInterpreter, ANumberAboveTheLastIsReadAsTwo) {
  const std::string bytes = "10 GOTO 70000\r\n7000 END\r\n";
  auto out = renumber(bytes, modelOf(bytes), {1000, {}, 10});
  ASSERT_TRUE(out.ok()) << out.refusal;
  EXPECT_EQ(out.bytes, "1000 GOTO 10100\r\n1010 END\r\n");
  EXPECT_EQ(out.undefined, (std::vector<std::string>{"Undefined line 0 in 10"}));
}

struct RunCase {
  const char* name;
  std::vector<std::string> program;  // GOTO references, marked
  // In order: the new first number, the old line to start from (`{}` for the first line), the
  // step.
  RenumRequest request;
  // The whole file, so lines that must stay are checked as well.
  std::string after;  // LF line ends
  std::vector<std::string> undefined;
};

class RenumberTest : public ::testing::TestWithParam<RunCase> {};

TEST_P(RenumberTest, Program) {
  const auto& c = GetParam();
  // With no CR LF in the program, the LF ends each line.
  const std::string bytes = joined(c.program, "\n");
  auto out = renumber(bytes, modelOf(bytes), c.request);
  ASSERT_TRUE(out.ok()) << out.refusal;
  EXPECT_EQ(out.bytes, c.after);
  EXPECT_EQ(out.undefined, c.undefined);
}

INSTANTIATE_TEST_SUITE_P(Requests, RenumberTest,
                         ::testing::ValuesIn(std::vector<RunCase>{
                             {"Defaults",
                              {"100 GOTO 300", "200 END", "300 GOTO 100"},
                              {},
                              "10 GOTO 30\n20 END\n30 GOTO 10\n",
                              {}},
                             {"FromOldOn",
                              {"100 GOTO 300", "200 END", "300 GOTO 100"},
                              {1000, 200, 5},
                              "100 GOTO 1005\n1000 END\n1005 GOTO 100\n",
                              {}},
                             {"UndefinedLeftAndTold",
                              {"100 GOTO 1234", "560 GOTO 77:GOTO 100"},
                              {},
                              "10 GOTO 1234\n20 GOTO 77:GOTO 10\n",
                              {"Undefined line 1234 in 100", "Undefined line 77 in 560"}},
                             {"LongerAndShorterNumbers",
                              {"1 GOTO 99999", "99 GOTO 1"},
                              {65000, {}, 500},
                              "65000 GOTO 99999\n65500 GOTO 65000\n",
                              // 99999 is read as line 9999 and 9.
                              {"Undefined line 9999 in 1", "Undefined line 9 in 1"}},
                             {"LeadingZerosGo",
                              {"10 GOTO 0020", "20 END"},
                              {100, {}, 100},
                              "100 GOTO 200\n200 END\n",
                              {}},
                             {"LastLine65529PassedOver",
                              {"100 GOTO 65529", "65529 GOTO 100"},
                              {},
                              "10 GOTO 20\n20 GOTO 10\n",
                              {}},
                             {"UpTo65529",
                              {"1 GOTO 2", "2 GOTO 1"},
                              {65519, {}, 10},
                              "65519 GOTO 65529\n65529 GOTO 65519\n",
                              {}},
                             {"EmptyProgram", {}, {}, "", {}},
                         }),
                         [](const auto& info) { return std::string(info.param.name); });

// Four numbers change: the three statement numbers and the target of `goTo 30`. The same digits in
// the remarks and in the string stay, as do the mixed case, the bytes above 127 and the end byte
// 1A.
TEST(RenumberBytesTest, EverythingButTheDigitsStays) {
  std::string bytes =
      "10 goTo 30 ' GOTO 20\r\n20 PRINT \"GOTO 30\";\xB3\xDB\r\n30 rem 10 20 30\r\n\x1a";
  auto out = renumber(bytes, modelOf(bytes), {1000, {}, 1000});
  ASSERT_TRUE(out.ok()) << out.refusal;
  EXPECT_EQ(out.bytes,
            "1000 goTo 3000 ' GOTO 20\r\n2000 PRINT \"GOTO 30\";\xB3\xDB\r\n3000 rem 10 20 "
            "30\r\n\x1a");
}

// DATA runs to the colon, so its `ERL 20` is plain data, while the RESTORE after the colon holds a
// real reference and goes from 10 to 100.
TEST(RenumberBytesTest, NumbersInDataAndRemarksStay) {
  const std::string bytes = "10 DATA ERL 20:RESTORE 10\n20 REM GOTO 10\n30 END\n";
  auto out = renumber(bytes, modelOf(bytes), {100, {}, 100});
  ASSERT_TRUE(out.ok()) << out.refusal;
  EXPECT_EQ(out.bytes, "100 DATA ERL 20:RESTORE 100\n200 REM GOTO 10\n300 END\n");
}

TEST(RenumberBytesTest, LoneLineEndsInsideAPcLineStay) {
  std::string bytes = "10 PRINT 1\n:GOTO 20\r\n20 END\r\n";
  const ProgramModel model = modelOf(bytes);
  auto out = renumber(bytes, model, {});
  ASSERT_TRUE(out.ok()) << out.refusal;
  // The defaults map 10 to 10 and 20 to 20, so the result equals the input and cannot show that
  // the GOTO was found; the second run can.
  EXPECT_EQ(out.bytes, "10 PRINT 1\n:GOTO 20\r\n20 END\r\n");
  // The same model serves again, since `renumber` takes it as const. Now 10 becomes 5 and 20
  // becomes 10.
  auto moved = renumber(bytes, model, {5, {}, 5});
  EXPECT_EQ(moved.bytes, "5 PRINT 1\n:GOTO 10\r\n10 END\r\n");
}

struct RefusalCase {
  const char* name;
  // When set, only `renumber` sees these bytes; the model still comes from `program`.
  std::string bytes;  // empty: the program's lines with LF ends
  std::vector<std::string> program;
  RenumRequest request;
  std::string refusal;
};

class RenumberRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(RenumberRefusalTest, RefusedWithItsMessage) {
  const auto& c = GetParam();
  const std::string text = joined(c.program, "\n");
  // Keeping the model sound while the bytes differ makes the refusal come from the bytes alone:
  // from their form when tokenised or protected, or from their not matching the model's lines in
  // ChangedFile.
  auto out = renumber(c.bytes.empty() ? text : c.bytes, modelOf(text), c.request);
  EXPECT_EQ(out.refusal, c.refusal);
  // A refusal is a fresh outcome, so nothing gathered before the fault may show in it.
  EXPECT_TRUE(out.bytes.empty());
  EXPECT_TRUE(out.undefined.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Programs, RenumberRefusalTest,
    ::testing::ValuesIn(std::vector<RefusalCase>{
        {"AbovetheHighest",
         "",
         {"10 A", "20 B"},
         {65520, {}, 10},
         "line 20 would get the number 65530, above 65529"},
        {"OverlapsLinesBelowOld",
         "",
         {"10 A", "20 B", "30 C"},
         {15, 30, 10},
         "line 30 would get the number 15, not above line 20 that stays"},
        {"EqualToALineBelowOld",
         "",
         {"10 A", "20 B", "30 C"},
         {20, 30, 10},
         "line 30 would get the number 20, not above line 20 that stays"},
        {"Duplicate",
         "",
         {"10 A", "20 B", "10 C"},
         {},
         "line 10 is defined again (first at 1:1); only this one is kept; run check first, "
         "or give --sort to order the lines as the interpreter's LOAD does"},
        {"OutOfOrder",
         "",
         {"10 A", "30 B", "20 C"},
         {},
         "line 20 follows line 30; BASIC sorts it before that line; run check first, or "
         "give --sort to order the lines as the interpreter's LOAD does"},
        {"Unnumbered", "", {"10 A", "PRINT"}, {}, "line 2 has no line number (try --unnumbered)"},
        {"Tokenised",
         std::string("\xFF\x10\x20", 3),
         {"10 A"},
         {},
         "the program is not saved as text; renumbering writes only programs saved as text"},
        {"Protected",
         std::string("\xFE\x10\x20", 3),
         {"10 A"},
         {},
         "the program is not saved as text; renumbering writes only programs saved as text"},
        {"StepZero", "", {"10 A"}, {10, {}, 0}, "the step 0 must be from 1 to 65529"},
        {"NewAboveTheHighest",
         "",
         {"10 A"},
         {65530, {}, 10},
         "the new first number 65530 is not a line number"},
        {"ChangedFile", "10 B\n", {"10 A"}, {}, "the file is not the one that was analysed"},
    }),
    [](const auto& info) { return std::string(info.param.name); });

// With the option the load no longer stops at the unnumbered line, so the refusal comes from the
// statement's empty place instead of the loader's message; renumbering is refused either way.
TEST(RenumberRefusalTest, UnnumberedLinesReadWithTheOption) {
  const std::string bytes = "10 A\nPRINT\n";
  const auto model = loadProgramBytes(bytes, "PROG.BAS", {.unnumbered = true});
  EXPECT_EQ(renumber(bytes, model, {}).refusal, "line 2 of the file has no statement number");
}

TEST(RenumberBytesTest, BlankLinesAndAByteOrderMarkStay) {
  // The literal is split after the mark because a hex escape takes in every hex digit that
  // follows: `\xBF10` would be read as one escape.
  const std::string bytes =
      "\xEF\xBB\xBF"
      "10 GOTO 20\r\n\r\n20 END\r\n";
  // The blank line carries no number and still causes no refusal, unlike a line with text and no
  // number.
  auto out = renumber(bytes, modelOf(bytes), {100, {}, 100});
  ASSERT_TRUE(out.ok()) << out.refusal;
  EXPECT_EQ(out.bytes,
            "\xEF\xBB\xBF"
            "100 GOTO 200\r\n\r\n200 END\r\n");
}

}  // namespace
}  // namespace korva
