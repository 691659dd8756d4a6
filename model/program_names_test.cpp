/*
 * Runs small BASIC programs through the loader and checks the names, uses and functions that end
 * up in the model. Each test joins its lines into one program, loads it, and compares uses
 * flattened to short strings, so one expectation covers position, assignment and declaration
 * together.
 */
#include "model/program_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/load_program.h"

namespace korva {
namespace {

ProgramModel modelOf(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const auto& line : lines) bytes += line + "\r\n";
  return loadProgramBytes(bytes, "PROG.BAS");
}

// Matches the finished text exactly, sign, brackets and type mark included. The pointer points
// into `m`, so the model must outlive it.
const ModelName* find(const ProgramModel& m, const std::string& text) {
  for (const auto& n : m.names) {
    if (n.text == text) return &n;
  }
  return nullptr;
}

// "line:column" of each use, with "=" for an assignment and "!" for a
// declaration.
std::vector<std::string> usesOf(const ProgramModel& m, const std::string& text) {
  // Reserved words keep pieces instead of uses, so they give an empty list here, not "absent".
  std::vector<std::string> out;
  const ModelName* n = find(m, text);
  if (!n) return {"absent"};
  for (const auto& u : n->uses) {
    out.push_back(std::to_string(u.place.fileLine) + ":" + std::to_string(u.place.column) +
                  (u.assigned ? "=" : "") + (u.declared ? "!" : ""));
  }
  return out;
}

using Strings = std::vector<std::string>;

TEST(ProgramNames, AssignmentsOfEveryKind) {
  const auto m = modelOf({"10 A=1: LET B=A: INPUT \"X\";C, D$", "20 READ E(1), F: FOR G=1 TO A",
                          "30 LINE INPUT #1, H$: FIELD #1, 20 AS I$", "40 SWAP J, K: NEXT G",
                          "50 MID$(L$, 2) = \"X\": PRINT A"});
  // A on the second line is the FOR limit: only the first name after FOR is assigned.
  EXPECT_EQ(usesOf(m, "A"), (Strings{"1:4=", "1:15", "2:29", "5:29"}));
  EXPECT_EQ(usesOf(m, "B"), (Strings{"1:13="}));
  EXPECT_EQ(usesOf(m, "C"), (Strings{"1:28="}));
  EXPECT_EQ(usesOf(m, "D$"), (Strings{"1:31="}));
  // With no DIM to supply subscripts, the array keeps its empty brackets.
  EXPECT_EQ(usesOf(m, "E()"), (Strings{"2:9="}));
  EXPECT_EQ(usesOf(m, "F"), (Strings{"2:15="}));
  EXPECT_EQ(usesOf(m, "G"), (Strings{"2:22=", "4:20="}));
  EXPECT_EQ(usesOf(m, "H$"), (Strings{"3:19="}));
  EXPECT_EQ(usesOf(m, "I$"), (Strings{"3:39="}));
  EXPECT_EQ(usesOf(m, "J"), (Strings{"4:9="}));
  EXPECT_EQ(usesOf(m, "K"), (Strings{"4:12="}));
  // MID$ assigns the first name inside its brackets, at depth 1.
  EXPECT_EQ(usesOf(m, "L$"), (Strings{"5:9="}));
}

TEST(ProgramNames, NamesAsTheInterpreterKeepsThem) {
  const auto m = modelOf({"10 DEFINT I-K: DIM A(10, 2), B$(5): i=1: j%=2", "20 gosub100=3",
                          "30 UNLOCK #1: LOCK #1: PALETTE 1, 2: PCOPY 1, 2",
                          "40 OPEN \"data.txt\" FOR OUTPUT AS #1"});
  EXPECT_EQ(usesOf(m, "A(10, 2)"), (Strings{"1:20!"}));
  EXPECT_EQ(usesOf(m, "B$(5)"), (Strings{"1:30!"}));
  EXPECT_EQ(usesOf(m, "I [I]"), (Strings{"1:37="}));
  EXPECT_EQ(usesOf(m, "J%"), (Strings{"1:42="}));
  EXPECT_EQ(usesOf(m, "GOSUB100"), (Strings{"2:4="}));
  for (const char* word : {"UNLOCK", "LOCK", "PALETTE", "PCOPY", "OPEN", "AS", "OUTPUT"}) {
    const ModelName* n = find(m, word);
    ASSERT_TRUE(n) << word;
    EXPECT_EQ(n->category, NameCategory::ReservedWord) << word;
  }
  const ModelName* file = find(m, "\"DATA.TXT\"");
  ASSERT_TRUE(file);
  EXPECT_EQ(file->category, NameCategory::IoItem);
  const ModelName* number = find(m, "#1");
  ASSERT_TRUE(number);
  // These are BASIC line numbers; the two uses on 30 count once.
  EXPECT_EQ(number->statements, (std::vector<long>{30, 40}));
}

TEST(ProgramNames, FunctionsAndTheirCalls) {
  const auto m = modelOf({"10 DEF FNA(X, Y) = X * Y", "20 PRINT FNA(1, 2) + FNB$(3)"});
  ASSERT_EQ(m.functions.size(), 1u);
  EXPECT_EQ(m.functions[0].name, "FNA");
  // Parameters end at the equals sign, so the body's X and Y aren't added again.
  EXPECT_EQ(m.functions[0].parameters, (Strings{"X", "Y"}));
  EXPECT_EQ(usesOf(m, "FNA"), (Strings{"1:8!", "2:10"}));
  EXPECT_EQ(usesOf(m, "FNB$"), (Strings{"2:22"}));
}

}  // namespace
}  // namespace korva
