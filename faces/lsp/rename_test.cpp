/*
 * Checks renames through the server's replies: the edits of accepted ones, and a telling part of
 * the error message for refused ones. The positions refer to the program that ProgramHarness
 * opens, so a change to that program shifts the expected places. Each test makes a new harness,
 * and no edit is applied to the document, so the cases do not affect one another.
 */
#include "faces/lsp/rename.h"

#include <gtest/gtest.h>

#include "faces/lsp/navigation_test_support.h"

namespace korva::lsp {
namespace {

using testing::kUri;
using testing::ProgramHarness;
using testing::ServerHarness;

json renameParams(long line, long character, const std::string& name) {
  json p = ServerHarness::at(line, character);
  p["newName"] = name;
  return p;
}

// "line:start-end=text" of each edit.
std::vector<std::string> editsOf(const json& edit) {
  std::vector<std::string> out;
  for (const auto& e : edit["changes"][kUri]) {
    // placesOf takes a list, so each edit is wrapped in an array of one and its single place taken
    // out again.
    out.push_back(testing::placesOf(json::array({e}))[0] + "=" + e["newText"].get<std::string>());
  }
  return out;
}

TEST(Rename, ALineGetsItsNewNumberAndEveryReferenceWithIt) {
  ProgramHarness h;
  EXPECT_EQ(editsOf(h.result("textDocument/rename", renameParams(1, 10, "1005"))),
            (std::vector<std::string>{"6:0-4=1005", "1:9-13=1005"}));
  // Asked on the line's own digits this time; the result has the same form.
  EXPECT_EQ(editsOf(h.result("textDocument/rename", renameParams(1, 0, "25"))),
            (std::vector<std::string>{"1:0-2=25", "2:13-15=25"}));
}

TEST(Rename, ALineNumberIsRefusedWhenTakenOutOfOrderOrNotANumber) {
  struct Case {
    const char* name;
    std::string newName;
    std::string message;
  };
  const Case cases[] = {
      {"taken", "2000", "line 2000 already exists"},
      {"below the line before", "55",
       "line 55 would be out of order: it must lie between 60 and 1010"},
      {"above the line after", "1500", "out of order"},
      {"not a number", "ten", "a line number is 0 to 65529, not ten"},
      {"too high", "65530", "not 65530"},
  };
  ProgramHarness h;
  for (const auto& c : cases) {
    json reply = h.call("textDocument/rename", renameParams(6, 1, c.newName));
    // ASSERT ends the test here, since the next check would read a message that is not there.
    ASSERT_TRUE(reply.contains("error")) << c.name;
    EXPECT_NE(reply["error"]["message"].get<std::string>().find(c.message), std::string::npos)
        << c.name << ": " << reply["error"]["message"];
  }
}

TEST(Rename, ANameChangesAtEveryUseKeepingItsTypeSign) {
  ProgramHarness h;
  // COUNT is typed without a sign and gets the % of the old name at both uses.
  EXPECT_EQ(editsOf(h.result("textDocument/rename", renameParams(3, 8, "COUNT"))),
            (std::vector<std::string>{"3:7-9=COUNT%", "3:28-30=COUNT%"}));
  EXPECT_EQ(editsOf(h.result("textDocument/rename", renameParams(4, 8, "FNSQ"))),
            (std::vector<std::string>{"4:7-10=FNSQ", "4:25-28=FNSQ"}));
}

TEST(Rename, ANameIsRefusedWhenAReservedWordUsedOrOfAnotherType) {
  struct Case {
    const char* name;
    long line, character;
    std::string newName;
    std::string message;
  };
  // The name at 7:11 has no type sign. LEFT$ is therefore refused for its type before the reserved
  // words are looked at, while PRINT passes the type check and is found to be reserved.
  const Case cases[] = {
      {"reserved word", 7, 11, "PRINT", "'PRINT' is a reserved word"},
      {"reserved with sign", 7, 11, "LEFT$", "another type"},
      {"already used", 7, 11, "X", "'X' is already used"},
      {"another type", 7, 11, "T$", "another type"},
      {"not a name", 7, 11, "1ST", "is not a name"},
      {"a function without FN", 4, 8, "SQUARE", "begins with FN"},
      {"a variable with FN", 7, 11, "FNT", "calls a function"},
  };
  ProgramHarness h;
  for (const auto& c : cases) {
    json reply = h.call("textDocument/rename", renameParams(c.line, c.character, c.newName));
    ASSERT_TRUE(reply.contains("error")) << c.name;
    // The expected text needs only to occur somewhere in the message.
    EXPECT_NE(reply["error"]["message"].get<std::string>().find(c.message), std::string::npos)
        << c.name << ": " << reply["error"]["message"];
  }
}

TEST(Rename, PrepareGivesTheRangeOrSaysWhyNot) {
  ProgramHarness h;
  json ok = h.result("textDocument/prepareRename", ServerHarness::at(1, 10));
  EXPECT_EQ(ok["placeholder"], "1000");
  // Character 4 lies between the line's own number, which ends at 2, and the operand, which starts
  // at 9.
  json no = h.call("textDocument/prepareRename", ServerHarness::at(1, 4));
  EXPECT_EQ(no["error"]["message"], "only a line number or a name can be renamed");
}

}  // namespace
}  // namespace korva::lsp
