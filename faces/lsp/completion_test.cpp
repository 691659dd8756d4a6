/*
 * Sends completion requests through the server harness and compares the labels that come back, for
 * cursors after a jump word and elsewhere.
 */
#include "faces/lsp/completion.h"

#include <gtest/gtest.h>

#include "faces/lsp/navigation_test_support.h"

namespace korva::lsp {
namespace {

using testing::ServerHarness;

std::vector<std::string> labels(const json& result) {
  std::vector<std::string> out;
  for (const auto& item : result["items"]) out.push_back(item["label"].get<std::string>());
  return out;
}

TEST(Completion, LineNumbersAfterAJumpWord) {
  ServerHarness h;
  h.open("10 REM Start\n20 GOTO \n30 IF X THEN 1\n");
  EXPECT_EQ(labels(h.result("textDocument/completion", ServerHarness::at(1, 8))),
            (std::vector<std::string>{"10", "20", "30"}));
  json items = h.result("textDocument/completion", ServerHarness::at(2, 14))["items"];
  EXPECT_EQ(items[0]["documentation"], "Start");
}

TEST(Completion, ABlankTypedOutsideAJumpOffersNothing) {
  ServerHarness h;
  h.open("10 PRINT \n20 GOTO \n");
  // Trigger kind 2 is the protocol's value for a request caused by a trigger character.
  json blank = {{"triggerKind", 2}, {"triggerCharacter", " "}};
  json print = ServerHarness::at(0, 9);
  print["context"] = blank;
  EXPECT_TRUE(h.result("textDocument/completion", print)["items"].empty());
  json jump = ServerHarness::at(1, 8);
  jump["context"] = blank;
  EXPECT_EQ(labels(h.result("textDocument/completion", jump)),
            (std::vector<std::string>{"10", "20"}));
}

TEST(Completion, WordsAndNamesElsewhere) {
  ServerHarness h;
  h.open("10 COUNT%=1: PRINT \n");
  auto got = labels(h.result("textDocument/completion", ServerHarness::at(0, 19)));
  // Names are listed before the reserved words, so the program's one variable comes first.
  EXPECT_EQ(got.front(), "COUNT%");
  EXPECT_NE(std::find(got.begin(), got.end(), "GOSUB"), got.end());
  EXPECT_NE(std::find(got.begin(), got.end(), "PALETTE"), got.end());
}

}  // namespace
}  // namespace korva::lsp
