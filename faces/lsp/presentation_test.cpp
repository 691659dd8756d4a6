// Code lens, inlay hints, folding ranges and semantic tokens.
#include <gtest/gtest.h>

#include "faces/lsp/code_lens.h"
#include "faces/lsp/folding.h"
#include "faces/lsp/inlay_hints.h"
#include "faces/lsp/navigation_test_support.h"
#include "faces/lsp/semantic_tokens.h"

namespace korva::lsp {
namespace {

using testing::kUri;
using testing::ProgramHarness;
using testing::ServerHarness;

json document() {
  return {{"textDocument", {{"uri", kUri}}}};
}

TEST(CodeLens, NReferencesAboveEachTarget) {
  ServerHarness h;
  h.open("10 GOTO 30\n20 GOTO 30: GOTO 10\n30 END\n");
  std::vector<std::string> got;
  for (const auto& lens : h.result("textDocument/codeLens", document())) {
    got.push_back(std::to_string(lens["range"]["start"]["line"].get<long>()) + " " +
                  lens["command"]["title"].get<std::string>());
  }
  EXPECT_EQ(got, (std::vector<std::string>{"0 1 reference", "2 2 references"}));
  // A client that hands the lens's command to the server gets the locations.
  json lens = h.result("textDocument/codeLens", document())[1]["command"];
  json locations = h.result("workspace/executeCommand",
                            {{"command", lens["command"]}, {"arguments", lens["arguments"]}});
  EXPECT_EQ(testing::placesOf(locations), (std::vector<std::string>{"0:8-10", "1:8-10"}));
}

TEST(InlayHints, TheTargetsRemarkAfterAJumpOnlyWhenTurnedOn) {
  ServerHarness h;
  h.open(
      "10 GOTO 100: GOSUB 200\n100 REM A remark that goes on far too long to show\n200 ' Short\n");
  json range = {{"start", {{"line", 0}, {"character", 0}}},
                {"end", {{"line", 2}, {"character", 0}}}};
  json params = document();
  params["range"] = range;
  EXPECT_TRUE(h.result("textDocument/inlayHint", params).empty());
  h.notify("workspace/didChangeConfiguration",
           {{"settings", {{"korvatex", {{"inlayHints", true}}}}}});
  json hints = h.result("textDocument/inlayHint", params);
  ASSERT_EQ(hints.size(), 2u);
  EXPECT_EQ(hints[0]["label"], "A remark that goes on f\u2026");
  EXPECT_EQ(hints[0]["position"]["character"], 11);
  EXPECT_EQ(hints[1]["label"], "Short");
}

TEST(Folding, RoutinesLoopsAndDataBlocks) {
  ServerHarness h;
  h.open(
      "10 GOSUB 100: END\n100 FOR I=1 TO 3\n110 WHILE X\n120 WEND\n130 NEXT\n140 RETURN\n"
      "200 DATA 1\n210 DATA 2\n");
  std::vector<std::string> got;
  for (const auto& r : h.result("textDocument/foldingRange", document())) {
    got.push_back(std::to_string(r["startLine"].get<long>()) + "-" +
                  std::to_string(r["endLine"].get<long>()));
  }
  EXPECT_EQ(got, (std::vector<std::string>{"1-5", "1-4", "2-3", "6-7"}));
}

TEST(SemanticTokens, WordsNamesByTypeNumbersStringsAndRemarks) {
  ServerHarness h;
  h.open("10 PRINT A$;\"HI\": GOTO 10 ' back\n");
  json data = h.result("textDocument/semanticTokens/full", document())["data"];
  // line, column, length, type, modifiers (relative), as the protocol encodes them.
  std::vector<long> expected = {
      0, 0, 2, 6, 1,  // 10, the line's own number
      0, 3, 5, 0, 0,  // PRINT
      0, 6, 2, 1, 2,  // A$, a string name
      0, 3, 4, 4, 0,  // "HI"
      0, 6, 4, 0, 0,  // GOTO
      0, 5, 2, 6, 0,  // 10, a line-number operand
      0, 3, 1, 5, 0,  // '
      0, 1, 5, 5, 0,  // its remark
  };
  EXPECT_EQ(data.get<std::vector<long>>(), expected);
  EXPECT_EQ(semanticTokensLegend()["tokenTypes"][6], "label");
}

// Digits after a name and a blank are kept as typed, and are still a number.
TEST(SemanticTokens, TheFileNumberAfterAsIsANumber) {
  ServerHarness h;
  h.open("10 OPEN \"F\" AS 3\n");
  const std::vector<long> data =
      h.result("textDocument/semanticTokens/full", document())["data"].get<std::vector<long>>();
  ASSERT_GE(data.size(), 5u);
  const std::vector<long> last(data.end() - 5, data.end());
  EXPECT_EQ(last, (std::vector<long>{0, 3, 1, 3, 0}));  // 3, a number, after AS
  EXPECT_EQ(semanticTokensLegend()["tokenTypes"][3], "number");
}

}  // namespace
}  // namespace korva::lsp
