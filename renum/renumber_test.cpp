#include "renum/renumber.h"

#include <gtest/gtest.h>

#include <cctype>

#include "common/devices/text_lines.h"

namespace korva {
namespace {

// A program whose references are marked in brackets, "10 GOTO [30]", each
// of the kind given; the model holds the lines without the brackets.
EngineModel markedModel(const std::vector<std::string>& marked, ReferenceKind kind) {
  EngineModel m;
  std::vector<std::pair<long, SourcePlace>> places;
  for (size_t n = 0; n < marked.size(); ++n) {
    std::string line;
    long fileLine = static_cast<long>(n + 1);
    for (char c : marked[n]) {
      if (c == '[') {
        places.push_back({fileLine, {fileLine, static_cast<long>(line.size() + 1), 0}});
      } else if (c == ']') {
        places.back().second.length =
            static_cast<int>(line.size() + 1 - static_cast<size_t>(places.back().second.column));
      } else {
        line.push_back(c);
      }
    }
    size_t digits = 0;
    while (digits < line.size() && std::isdigit(static_cast<unsigned char>(line[digits]))) ++digits;
    EngineStatement s;
    s.fileLine = fileLine;
    s.number = digits > 0 ? std::stol(line.substr(0, digits)) : 0;
    s.place = {fileLine, 1, static_cast<int>(digits)};
    m.statements.push_back(s);
    m.lines.push_back(line);
  }
  for (const auto& [fileLine, place] : places) {
    const auto& text = m.lines[static_cast<size_t>(fileLine - 1)];
    EngineReference r;
    r.source = m.statements[static_cast<size_t>(fileLine - 1)].number;
    r.target = std::min(std::stol(text.substr(static_cast<size_t>(place.column - 1),
                                              static_cast<size_t>(place.length))),
                        65530L);
    r.kind = kind;
    r.place = place;
    r.invalid = r.target > kHighestLineNumber;
    r.missing = !r.invalid && std::none_of(m.statements.begin(), m.statements.end(),
                                           [&](const auto& s) { return s.number == r.target; });
    m.references.push_back(r);
  }
  return m;
}

std::string joined(const std::vector<std::string>& lines, const char* end) {
  std::string out;
  for (const auto& l : lines) out += l + end;
  return out;
}

struct KindCase {
  const char* name;
  ReferenceKind kind;
  std::vector<std::string> program;  // renumbered with the defaults
  std::string line;                  // the renumbered line of the first mark
};

class RenumberKindTest : public ::testing::TestWithParam<KindCase> {};

TEST_P(RenumberKindTest, RewritesTheReference) {
  const auto& c = GetParam();
  auto model = markedModel(c.program, c.kind);
  auto out = renumber(joined(model.lines, "\r\n"), model, {});
  ASSERT_TRUE(out.ok()) << out.refusal;
  size_t marked = 0;
  while (c.program[marked].find('[') == std::string::npos) ++marked;
  auto lines = splitLines(out.bytes);
  ASSERT_GT(lines.size(), marked);
  EXPECT_EQ(lines[marked], c.line);
  EXPECT_TRUE(out.undefined.empty());
}

const std::vector<std::string> kTargets = {"100 A", "200 B", "250 C"};

std::vector<std::string> with(std::string first) {
  std::vector<std::string> p = {std::move(first)};
  p.insert(p.end(), kTargets.begin(), kTargets.end());
  return p;
}

using K = ReferenceKind;

INSTANTIATE_TEST_SUITE_P(
    Kinds, RenumberKindTest,
    ::testing::ValuesIn(std::vector<KindCase>{
        {"Goto", K::Goto, with("5 goto [200]"), "10 goto 30"},
        {"Gosub", K::Gosub, with("5 GOSUB[250]:PRINT"), "10 GOSUB40:PRINT"},
        {"ThenElse", K::Then, with("5 IF X THEN [100] ELSE [0200]"), "10 IF X THEN 20 ELSE 30"},
        {"Else", K::Else, with("5 IF X THEN PRINT ELSE [200]"), "10 IF X THEN PRINT ELSE 30"},
        {"Restore", K::Restore, with("5 RESTORE [250]"), "10 RESTORE 40"},
        {"Resume", K::Resume, with("5 RESUME [100]"), "10 RESUME 20"},
        {"Return", K::Return, with("5 RETURN [200]"), "10 RETURN 30"},
        {"Run", K::Run, with("5 RUN [100]"), "10 RUN 20"},
        {"Erl", K::Erl, with("5 IF ERL = [200] THEN RESUME NEXT"),
         "10 IF ERL = 30 THEN RESUME NEXT"},
        {"List", K::List, with("5 LIST [100]-[250]"), "10 LIST 20-40"},
        {"Llist", K::Llist, with("5 LLIST [200]-"), "10 LLIST 30-"},
        {"Delete", K::Delete, with("5 DELETE [100]-[200]"), "10 DELETE 20-30"},
        {"Edit", K::Edit, with("5 EDIT [250]"), "10 EDIT 40"},
        {"ChainDelete", K::ChainDelete, with("5 CHAIN MERGE \"OV\",1000,ALL,DELETE [100]-[250]"),
         "10 CHAIN MERGE \"OV\",1000,ALL,DELETE 20-40"},
        {"OnGoto", K::OnGoto, with("5 ON K GOTO [100], [200],[250]"), "10 ON K GOTO 20, 30,40"},
        {"OnGosub", K::OnGosub, with("5 ON K GOSUB [250],[100]"), "10 ON K GOSUB 40,20"},
        {"OnErrorGoto", K::OnErrorGoto, with("5 ON ERROR GOTO [250]"), "10 ON ERROR GOTO 40"},
        {"OnErrorGotoZeroStays",
         K::OnErrorGoto,
         {"0 REM", "5 ON ERROR GOTO [0]"},
         "20 ON ERROR GOTO 0"},
        {"ResumeZeroStays", K::Resume, {"0 REM", "5 RESUME [0]"}, "20 RESUME 0"},
        {"EventTrapOffStays",
         K::OnEventGosub,
         {"0 REM", "5 ON TIMER(1) GOSUB [0]"},
         "20 ON TIMER(1) GOSUB 0"},
        {"GotoZeroIsALine", K::Goto, {"0 REM", "5 GOTO [0]"}, "20 GOTO 10"},
        {"ZeroNoneWithoutLineZero", K::OnErrorGoto, {"5 ON ERROR GOTO [0]"}, "10 ON ERROR GOTO 0"},
        {"OnEventGosub", K::OnEventGosub, with("5 ON KEY(1) GOSUB [200]"), "10 ON KEY(1) GOSUB 30"},
    }),
    [](const auto& info) { return std::string(info.param.name); });

struct RunCase {
  const char* name;
  std::vector<std::string> program;  // GOTO references, marked
  RenumRequest request;
  std::string after;  // LF line ends
  std::vector<std::string> undefined;
};

class RenumberTest : public ::testing::TestWithParam<RunCase> {};

TEST_P(RenumberTest, Program) {
  const auto& c = GetParam();
  auto model = markedModel(c.program, K::Goto);
  auto out = renumber(joined(model.lines, "\n"), model, c.request);
  ASSERT_TRUE(out.ok()) << out.refusal;
  EXPECT_EQ(out.bytes, c.after);
  EXPECT_EQ(out.undefined, c.undefined);
}

INSTANTIATE_TEST_SUITE_P(Requests, RenumberTest,
                         ::testing::ValuesIn(std::vector<RunCase>{
                             {"Defaults",
                              {"100 GOTO [300]", "200 END", "300 GOTO [100]"},
                              {},
                              "10 GOTO 30\n20 END\n30 GOTO 10\n",
                              {}},
                             {"FromOldOn",
                              {"100 GOTO [300]", "200 END", "300 GOTO [100]"},
                              {1000, 200, 5},
                              "100 GOTO 1005\n1000 END\n1005 GOTO 100\n",
                              {}},
                             {"UndefinedLeftAndTold",
                              {"100 GOTO [1234]", "560 GOTO [77]:GOTO [100]"},
                              {},
                              "10 GOTO 1234\n20 GOTO 77:GOTO 10\n",
                              {"Undefined line 1234 in 100", "Undefined line 77 in 560"}},
                             {"LongerAndShorterNumbers",
                              {"1 GOTO [99999]", "99 GOTO [1]"},
                              {65000, {}, 500},
                              "65000 GOTO 99999\n65500 GOTO 65000\n",
                              {"Undefined line 99999 in 1"}},
                             {"LeadingZerosGo",
                              {"10 GOTO [0020]", "20 END"},
                              {100, {}, 100},
                              "100 GOTO 200\n200 END\n",
                              {}},
                             {"LastLine65529PassedOver",
                              {"100 GOTO [65529]", "65529 GOTO [100]"},
                              {},
                              "10 GOTO 20\n20 GOTO 10\n",
                              {}},
                             {"UpTo65529",
                              {"1 GOTO [2]", "2 GOTO [1]"},
                              {65519, {}, 10},
                              "65519 GOTO 65529\n65529 GOTO 65519\n",
                              {}},
                             {"EmptyProgram", {}, {}, "", {}},
                         }),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RenumberBytesTest, EverythingButTheDigitsStays) {
  std::string bytes =
      "10 goTo 30 ' GOTO 20\r\n20 PRINT \"GOTO 30\";\xB3\xDB\r\n30 rem 10 20 30\r\n\x1a";
  EngineModel model = markedModel(
      {"10 goTo [30] ' GOTO 20", "20 PRINT \"GOTO 30\";\xB3\xDB", "30 rem 10 20 30"}, K::Goto);
  auto out = renumber(bytes, model, {1000, {}, 1000});
  ASSERT_TRUE(out.ok()) << out.refusal;
  EXPECT_EQ(out.bytes,
            "1000 goTo 3000 ' GOTO 20\r\n2000 PRINT \"GOTO 30\";\xB3\xDB\r\n3000 rem 10 20 "
            "30\r\n\x1a");
}

TEST(RenumberBytesTest, NumbersInDataAndRemarksStay) {
  // The engine records the number after ERL even in DATA items; it is data.
  EngineModel model =
      markedModel({"10 DATA ERL [20]:RESTORE [10]", "20 REM GOTO 10", "30 END"}, K::Erl);
  auto out = renumber(joined(model.lines, "\n"), model, {100, {}, 100});
  ASSERT_TRUE(out.ok()) << out.refusal;
  EXPECT_EQ(out.bytes, "100 DATA ERL 20:RESTORE 100\n200 REM GOTO 10\n300 END\n");
}

TEST(RenumberBytesTest, LoneLineEndsInsideAPcLineStay) {
  std::string bytes = "10 PRINT 1\n:GOTO 20\r\n20 END\r\n";
  EngineModel model = markedModel({"10 PRINT 1\n:GOTO [20]", "20 END"}, K::Goto);
  auto out = renumber(bytes, model, {});
  ASSERT_TRUE(out.ok()) << out.refusal;
  EXPECT_EQ(out.bytes, "10 PRINT 1\n:GOTO 20\r\n20 END\r\n");
  auto moved = renumber(bytes, model, {5, {}, 5});
  EXPECT_EQ(moved.bytes, "5 PRINT 1\n:GOTO 10\r\n10 END\r\n");
}

struct RefusalCase {
  const char* name;
  std::string bytes;  // empty: the program's lines with LF ends
  std::vector<std::string> program;
  RenumRequest request;
  std::string refusal;
};

class RenumberRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(RenumberRefusalTest, RefusedWithItsMessage) {
  const auto& c = GetParam();
  auto model = markedModel(c.program, K::Goto);
  auto out = renumber(c.bytes.empty() ? joined(model.lines, "\n") : c.bytes, model, c.request);
  EXPECT_EQ(out.refusal, c.refusal);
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
         "line 10 is defined again (first at 1:1); only this one is kept; run check first"},
        {"OutOfOrder",
         "",
         {"10 A", "30 B", "20 C"},
         {},
         "line 20 follows line 30; BASIC sorts it before that line; run check first"},
        {"Unnumbered", "", {"10 A", "PRINT"}, {}, "line 2 of the file has no statement number"},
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

TEST(RenumberRefusalTest, StoppedProcessing) {
  EngineModel model = markedModel({"10 A"}, K::Goto);
  model.stop = EngineStop{"DIRECT STATEMENT IN FILE", "PRINT", 2};
  EXPECT_EQ(renumber("10 A\nPRINT\n", model, {}).refusal, "line 2: DIRECT STATEMENT IN FILE");
}

}  // namespace
}  // namespace korva
