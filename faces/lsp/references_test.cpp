/*
 * Drives textDocument/references through a test server and compares the places as "line:start-end"
 * strings. One test opens its own program; the others use the program ProgramHarness brings along.
 */
#include "faces/lsp/references.h"

#include <gtest/gtest.h>

#include "faces/lsp/navigation_test_support.h"

namespace korva::lsp {
namespace {

using testing::placesOf;
using testing::ProgramHarness;
using testing::ServerHarness;
using Places = std::vector<std::string>;

json referencesParams(long line, long character, bool declaration) {
  json p = ServerHarness::at(line, character);
  p["context"] = {{"includeDeclaration", declaration}};
  return p;
}

TEST(References, OfALineAreTheOperandsNamingIt) {
  ServerHarness h;
  h.open("10 GOTO 30\n20 IF A THEN 30 ELSE 10\n30 GOSUB 10: RESTORE 30\n");
  EXPECT_EQ(placesOf(h.result("textDocument/references", referencesParams(2, 1, false))),
            (Places{"0:8-10", "1:13-15", "2:21-23"}));
  // Asked on the operand of GOTO 30, with the declaration: the line's own number comes first, then
  // the same three operands.
  EXPECT_EQ(placesOf(h.result("textDocument/references", referencesParams(0, 8, true))),
            (Places{"2:0-2", "0:8-10", "1:13-15", "2:21-23"}));
}

TEST(References, OfANameAreAllItsUses) {
  ProgramHarness h;
  EXPECT_EQ(placesOf(h.result("textDocument/references", referencesParams(7, 11, true))),
            (Places{"7:11-12", "9:10-11"}));
  // For a name the declaration flag changes nothing; its uses are listed either way.
  EXPECT_EQ(placesOf(h.result("textDocument/references", referencesParams(3, 8, false))),
            (Places{"3:7-9", "3:28-30"}));
}

TEST(References, NothingWhereNoLineOrNameStands) {
  ProgramHarness h;
  EXPECT_TRUE(h.result("textDocument/references", referencesParams(0, 5, false)).is_null());
}

}  // namespace
}  // namespace korva::lsp
