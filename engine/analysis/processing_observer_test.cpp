/*
 * Checks what the observer is told about references, names and definitions, above all the exact
 * place of each in its source line. The tables draw the expected places as '^' marks under the
 * source; marked() turns the marks into places, and placeText() turns expected and reported places
 * into text for comparison. Each case goes through an AnalysisFixture, whose recording observer
 * keeps the events in the order they were told, so the order of marks and expected entries matters
 * too.
 */
#include "engine/analysis/processing_observer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/analysis/analysis_test_support.h"

namespace korva {
namespace {

using test::AnalysisFixture;
using Strings = std::vector<std::string>;

// The runs of '^' in a marker line, as places on line 1.
std::vector<SourcePlace> marked(const std::string& marks) {
  std::vector<SourcePlace> out;
  for (size_t i = 0; i < marks.size(); ++i) {
    // Only a '^' with no '^' just before it opens a run. Eight blanks and "^^^" give i = 8 and, as
    // the run reaches the end of the string, end = 11: column 9, length 3. Two places that touch
    // would merge into one run, so this notation needs a gap between them.
    if (marks[i] != '^' || (i > 0 && marks[i - 1] == '^')) continue;
    size_t end = marks.find_first_not_of('^', i);
    if (end == std::string::npos) end = marks.size();
    out.push_back({1, static_cast<long>(i + 1), static_cast<int>(end - i)});
  }
  return out;
}

std::string placeText(const SourcePlace& p) {
  return std::to_string(p.fileLine) + ":" + std::to_string(p.column) + "+" +
         std::to_string(p.length);
}

Strings placeTexts(const std::vector<SourcePlace>& places) {
  Strings out;
  for (const auto& p : places) out.push_back(placeText(p));
  return out;
}

// One line of source, the digits of each reference marked under it, and
// the references as "kind target" ("!" after an invalid target).
struct ReferenceCase {
  std::string line;
  // Aligned with the source as the engine sees it: an escaped quote takes two characters in the
  // literal but one column here.
  std::string marks;
  Strings references;
};

// Targets are values while marks cover the digits as written, so 0020 is target 20 with a length
// of four. The pair 65529 and 99999 shows the limit: the first is told unchanged, the second as
// 65530 and invalid. An empty marks string with no references, as for RUN with a file name,
// demands that nothing is told.
const ReferenceCase kReferenceCases[] = {
    {"10 GOTO 100", "        ^^^", {"goto 100"}},
    {"10 GOSUB 0020", "         ^^^^", {"gosub 20"}},
    {"10 IF X THEN 200 ELSE 300", "             ^^^      ^^^", {"then 200", "else 300"}},
    {"10 RESTORE 500", "           ^^^", {"restore 500"}},
    {"10 RESUME 0", "          ^", {"resume 0"}},
    {"10 RETURN 70", "          ^^", {"return 70"}},
    {"10 IF ERL = 1000 THEN 20", "            ^^^^      ^^", {"erl 1000", "then 20"}},
    {"10 RUN 100", "       ^^^", {"run 100"}},
    {"10 RUN \"PROG\"", "", {}},
    {"10 LIST 100-200", "        ^^^ ^^^", {"list 100", "list 200"}},
    {"10 LLIST -50", "          ^^", {"llist 50"}},
    {"10 DELETE 10 - 20", "          ^^   ^^", {"delete 10", "delete 20"}},
    {"10 EDIT 30", "        ^^", {"edit 30"}},
    // The new number and the old line; the step names no line.
    {"10 RENUM 1000,100,10", "         ^^^^ ^^^", {"renum 1000", "renum 100"}},
    {"10 RENUM ,100", "          ^^^", {"renum 100"}},
    {"10 AUTO 100,10", "        ^^^", {"auto 100"}},
    {"10 CHAIN \"PROG\",100,ALL,DELETE 200-300",
     "                               ^^^ ^^^",
     {"chain-delete 200", "chain-delete 300"}},
    {"10 ON X GOTO 100,200", "             ^^^ ^^^", {"on-goto 100", "on-goto 200"}},
    {"10 ON X GOSUB 100, 200", "              ^^^  ^^^", {"on-gosub 100", "on-gosub 200"}},
    {"10 ON ERROR GOTO 1000", "                 ^^^^", {"on-error-goto 1000"}},
    {"10 ON KEY(1) GOSUB 500", "                   ^^^", {"on-event-gosub 500"}},
    {"10 ON TIMER(60) GOSUB 510", "                      ^^^", {"on-event-gosub 510"}},
    {"10 ON COM(1) GOSUB 520", "                   ^^^", {"on-event-gosub 520"}},
    {"10 ON PEN GOSUB 530", "                ^^^", {"on-event-gosub 530"}},
    {"10 ON PLAY(4) GOSUB 540", "                    ^^^", {"on-event-gosub 540"}},
    {"10 ON STRIG(0) GOSUB 550", "                     ^^^", {"on-event-gosub 550"}},
    // An ON reaches to the end of its statement or clause, no further.
    {"10 IF A THEN ON B GOTO 1,2 ELSE GOTO 3",
     "                       ^ ^           ^",
     {"on-goto 1", "on-goto 2", "goto 3"}},
    {"10 ON X GOTO 100:GOTO 200", "             ^^^      ^^^", {"on-goto 100", "goto 200"}},
    {"10 GOTO 99999", "        ^^^^^", {"goto 65530!"}},
    {"10 GOTO 65529", "        ^^^^^", {"goto 65529"}},
    {"10 GOTO 000000000000000000000007", "        ^^^^^^^^^^^^^^^^^^^^^^^^", {"goto 7"}},
    // In DATA a GOTO is a plain word; ERL still reads its number.
    {"10 DATA GOTO 100, ERL 5", "                      ^", {"erl 5"}},
};

// GoogleTest finds this overload through the parameter's type and names a failing case by its
// source line instead of dumping the struct's bytes.
void PrintTo(const ReferenceCase& c, std::ostream* os) {
  *os << "'" << c.line << "'";
}

// Adds nothing to the base class; TEST_P needs a class of this name to carry the parameter.
class ReferenceKinds : public ::testing::TestWithParam<ReferenceCase> {};

TEST_P(ReferenceKinds, EachReferenceIsToldWithItsKindAndThePlaceOfItsDigits) {
  const ReferenceCase& c = GetParam();
  AnalysisFixture bench;
  bench.analyse({c.line});
  Strings got;
  std::vector<SourcePlace> places;
  for (const auto& e : bench.observer.references) {
    got.push_back(std::string(lineRefKindName(e.kind)) + " " + std::to_string(e.target) +
                  (e.invalid ? "!" : ""));
    places.push_back(e.place);
    // Ties the table to this test: a case line must start with statement number 10.
    EXPECT_EQ(e.source, 10);
  }
  // Kinds and targets are compared apart from places, so a failure tells whether the reading or
  // the position went wrong.
  EXPECT_EQ(got, c.references);
  EXPECT_EQ(placeTexts(places), placeTexts(marked(c.marks)));
}

// The prefix registers these cases as Lines/ReferenceKinds, apart from the plain tests below that
// use the suite name ReferenceKinds.
INSTANTIATE_TEST_SUITE_P(Lines, ReferenceKinds, ::testing::ValuesIn(kReferenceCases));

TEST(ReferenceKinds, TheFileRecordsNoCommandNumbers) {
  AnalysisFixture bench;
  bench.analyse({"10 LIST 100-200:GOTO 300"});
  // LIST tells the observer of 100 and 200, and GOTO of 300, which makes three events; only the
  // GOTO reaches the file.
  EXPECT_EQ(bench.references(), Strings{"10>300"});
  EXPECT_EQ(bench.observer.references.size(), 3u);
}

TEST(ReferenceKinds, AtLevelOneAnEventWordIsAVariable) {
  AnalysisFixture bench(1);
  bench.analyse({"10 ON TIMER GOSUB 510"});
  ASSERT_EQ(bench.observer.references.size(), 1u);
  // "ON TIMER" is not reserved at level 1, so ON is read alone with TIMER as its operand: OnGosub,
  // where the default level gives OnEventGosub.
  EXPECT_EQ(bench.observer.references[0].kind, ReferenceKind::OnGosub);
}

// Includes Other, a kind that no line of the reference table produces.
TEST(ReferenceKinds, NamesAreLowerCaseAndHyphenated) {
  const std::pair<ReferenceKind, const char*> names[] = {
      {ReferenceKind::Goto, "goto"},
      {ReferenceKind::Llist, "llist"},
      {ReferenceKind::ChainDelete, "chain-delete"},
      {ReferenceKind::OnGoto, "on-goto"},
      {ReferenceKind::OnGosub, "on-gosub"},
      {ReferenceKind::OnErrorGoto, "on-error-goto"},
      {ReferenceKind::OnEventGosub, "on-event-gosub"},
      {ReferenceKind::Other, "other"},
  };
  for (const auto& [kind, name] : names) EXPECT_EQ(lineRefKindName(kind), name);
}

// Names as recorded, each with the place of its first word (a joined
// phrase covers all its words).
struct NameCase {
  std::string line;
  std::string marks;
  Strings names;
};

// Names appear as recorded, filled to even length with a blank, while marks cover only what the
// line holds: "PRINT " has five marks. "PRINT #" is recorded without its inner blank but marked
// over all seven characters. DIM AB(10) yields three names for two marks, because the array and
// its dimension entry share a place.
const NameCase kNameCases[] = {
    {"10 PRINT A$, B", "   ^^^^^ ^^  ^", {"PRINT ", "A$", "B "}},
    {"10 LINE INPUT X$", "   ^^^^^^^^^^ ^^", {"LINE INPUT", "X$"}},
    {"10 PRINT #1, A", "   ^^^^^^^   ^", {"PRINT#", "A "}},
    {"10 DIM AB(10)", "   ^^^ ^^", {"DIM ", "AB()", "AB()(10)"}},
    {"10 OPEN \"data\" FOR INPUT AS 1",
     "   ^^^^ ^^^^^^ ^^^ ^^^^^ ^^",
     {"OPEN", "  \"DATA\"", "FOR ", "INPUT ", "  AS"}},
    {"10 X%=SPC(3)", "   ^^ ^^^", {"X%", "SPC("}},
};

void PrintTo(const NameCase& c, std::ostream* os) {
  *os << "'" << c.line << "'";
}

class NamePlaces : public ::testing::TestWithParam<NameCase> {};

TEST_P(NamePlaces, EachNameIsToldWithItsPlace) {
  const NameCase& c = GetParam();
  AnalysisFixture bench;
  bench.analyse({c.line});
  Strings names;
  std::vector<SourcePlace> places;
  for (const auto& n : bench.observer.names) {
    names.push_back(n.name);
    // A dimension entry stands where its array does.
    if (places.empty() || n.name.find(")(") == std::string::npos) places.push_back(n.place);
    EXPECT_EQ(n.statement, 10);
  }
  EXPECT_EQ(names, c.names);
  EXPECT_EQ(placeTexts(places), placeTexts(marked(c.marks)));
}

INSTANTIATE_TEST_SUITE_P(Lines, NamePlaces, ::testing::ValuesIn(kNameCases));

TEST(NamePlaces, DefFnCoversDefAndFnAndTheFunctionItsName) {
  AnalysisFixture bench;
  bench.analyse({"10 DEF FNA(X)=X"});
  // An ASSERT, since the lines after it index the first two names and must not run without them.
  ASSERT_GE(bench.observer.names.size(), 2u);
  EXPECT_EQ(bench.observer.names[0].name, "DEF FN");
  // The two places overlap: "DEF FN" covers columns 4 to 9 and FNA columns 8 to 10, so FN belongs
  // to both.
  EXPECT_EQ(placeText(bench.observer.names[0].place), "1:4+6");
  EXPECT_EQ(bench.observer.names[1].name, "FNA ");
  EXPECT_EQ(placeText(bench.observer.names[1].place), "1:8+3");
}

TEST(Definitions, EachIsToldWithThePlaceOfItsDigits) {
  AnalysisFixture bench;
  // Leading blanks move the column and leading zeros count in the length, yet the number told is
  // 10. A line holding only a number defines a statement too.
  bench.analyse({"  0010 PRINT", "20", "65529 END"});
  Strings got;
  for (const auto& d : bench.observer.definitions)
    got.push_back(std::to_string(d.statement) + "@" + placeText(d.place));
  EXPECT_EQ(got, (Strings{"10@1:3+4", "20@2:1+2", "65529@3:1+5"}));
}

TEST(Definitions, AnUnnumberedLineThatDefinesIsToldWithNoDigits) {
  AnalysisFixture bench;
  // With unnumbered lines allowed, PRINT X comes before any number and defines statement 0. B=2
  // belongs to statement 10 and so adds no event, leaving two definitions for three lines.
  bench.analyse({"PRINT X", "10 A=1", "B=2"}, true);
  Strings got;
  for (const auto& d : bench.observer.definitions)
    got.push_back(std::to_string(d.statement) + "@" + placeText(d.place));
  EXPECT_EQ(got, (Strings{"0@1:1+0", "10@2:1+2"}));
}

}  // namespace
}  // namespace korva
