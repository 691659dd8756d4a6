/*
 * Requests code actions through a server harness and checks their titles, their order and the text
 * their edits produce. Most tests pass the edits to applied(), which replays them on a copy of the
 * lines and so checks the outcome, not the way it is divided into edits. Lines in the requests are
 * counted from 0 and are not the BASIC line numbers.
 */
#include "faces/lsp/code_actions.h"

#include <gtest/gtest.h>

#include "faces/lsp/navigation_test_support.h"

namespace korva::lsp {
namespace {

using testing::kUri;
using testing::ServerHarness;

// The range starts at character 0 of `first`. A lastCharacter of 0 leaves the line `last` out of
// the selection when it lies below `first`.
json actionsFor(ServerHarness& h, long first, long last, long lastCharacter) {
  return h.result("textDocument/codeAction",
                  {{"textDocument", {{"uri", kUri}}},
                   {"range",
                    {{"start", {{"line", first}, {"character", 0}}},
                     {"end", {{"line", last}, {"character", lastCharacter}}}}},
                   {"context", {{"diagnostics", json::array()}}}});
}

// The document after the action's edits.
std::vector<std::string> applied(std::vector<std::string> lines, const json& action) {
  json edits = action["edit"]["changes"][kUri];
  std::vector<json> sorted(edits.begin(), edits.end());
  // Sorts the edits from the end of the document to its start, so that a replacement of another
  // length does not shift the columns of those still to come.
  std::sort(sorted.begin(), sorted.end(), [](const json& a, const json& b) {
    auto key = [](const json& e) {
      return std::pair(e["range"]["start"]["line"].get<long>(),
                       e["range"]["start"]["character"].get<long>());
    };
    return key(a) > key(b);
  });
  for (const auto& e : sorted) {
    auto& line = lines[e["range"]["start"]["line"].get<size_t>()];
    auto from = e["range"]["start"]["character"].get<size_t>();
    auto to = e["range"]["end"]["character"].get<size_t>();
    // Handles edits within one line only, as the end line of the range is not read.
    line.replace(from, to - from, e["newText"].get<std::string>());
  }
  return lines;
}

// The empty second line has no number and must come through unchanged.
const std::vector<std::string> kLines = {"5 GOTO 100", "", "100 GOSUB 101", "101 RETURN",
                                         "150 ON X GOTO 5,101"};

std::string text() {
  std::string t;
  for (const auto& l : kLines) t += l + "\n";
  return t;
}

TEST(CodeActions, RenumberProgramIsTheInterpretersRenum) {
  ServerHarness h;
  h.open(text());
  json actions = actionsFor(h, 0, 0, 0);
  // A cursor without a selection gets the program action alone.
  ASSERT_EQ(actions.size(), 1u);
  EXPECT_EQ(actions[0]["title"], "Renumber program");
  EXPECT_EQ(applied(kLines, actions[0]),
            (std::vector<std::string>{"10 GOTO 20", "", "20 GOSUB 30", "30 RETURN",
                                      "40 ON X GOTO 10,30"}));
  // Only the digits are edited.
  for (const auto& e : actions[0]["edit"]["changes"][kUri]) {
    EXPECT_EQ(e["newText"].get<std::string>().find_first_not_of("0123456789"), std::string::npos);
  }
}

TEST(CodeActions, RenumberSelectionNumbersTheSelectedLinesOnly) {
  ServerHarness h;
  h.open(text());
  json actions = actionsFor(h, 2, 4, 0);
  ASSERT_EQ(actions.size(), 2u);
  EXPECT_EQ(actions[1]["title"], "Renumber lines in selection");
  EXPECT_EQ(applied(kLines, actions[1]),
            (std::vector<std::string>{"5 GOTO 100", "", "100 GOSUB 110", "110 RETURN",
                                      "150 ON X GOTO 5,110"}));
}

TEST(CodeActions, RenumberSelectionTakesASmallerStepOrIsDisabled) {
  ServerHarness h;
  h.open("10 GOTO 12\n11 PRINT\n12 PRINT\n20 END\n");
  json fits = actionsFor(h, 0, 2, 8);
  ASSERT_EQ(fits.size(), 2u);
  // The numbers must stay below 20: step 10 would end at 30 and step 5 at 20, so step 2 is used.
  EXPECT_EQ(applied({"10 GOTO 12", "11 PRINT", "12 PRINT", "20 END"}, fits[1]),
            (std::vector<std::string>{"10 GOTO 14", "12 PRINT", "14 PRINT", "20 END"}));
  h.open("10 PRINT\n30 PRINT\n20 PRINT\n");
  // The numbers 10, 30 and 20 fall at the third line. The program action is still listed first,
  // hence two actions.
  json disorder = actionsFor(h, 0, 2, 8);
  ASSERT_EQ(disorder.size(), 2u);
  EXPECT_EQ(disorder[1]["disabled"]["reason"], "the selected lines are not in order");
}

TEST(CodeActions, AFunctionNothingCallsOnALineOfItsOwnIsDeletedWithItsLine) {
  ServerHarness h;
  h.open("10 DEF FNA(X)=X*2\n20 DEF FNB(X)=X: PRINT 1\n30 END\n");
  json actions = actionsFor(h, 0, 2, 0);
  ASSERT_GE(actions.size(), 1u);
  EXPECT_EQ(actions[0]["title"], "Delete line 10, the function nothing calls");
  EXPECT_EQ(actions[0]["kind"], "quickfix");
  EXPECT_EQ(actions[0]["diagnostics"][0]["code"], "unused-fn");
  json edit = actions[0]["edit"]["changes"][kUri][0];
  EXPECT_EQ(edit["range"]["start"]["line"], 0);
  // The end on the next line shows that the line end is deleted too.
  EXPECT_EQ(edit["range"]["end"]["line"], 1);
  // FNB shares its line with PRINT: no fix is offered for it.
  for (const auto& a : actions)
    EXPECT_EQ(a["title"].get<std::string>().find("line 20"), std::string::npos);
}

TEST(CodeActions, ARenumberTheRenumberingRefusesIsShownDisabledWithItsReason) {
  ServerHarness h;
  h.open("20 PRINT\n10 END\n");
  json actions = actionsFor(h, 0, 0, 0);
  ASSERT_EQ(actions.size(), 1u);
  EXPECT_NE(actions[0]["disabled"]["reason"].get<std::string>().find("not renumbered"),
            std::string::npos);
}

}  // namespace
}  // namespace korva::lsp
