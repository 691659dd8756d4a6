/*
 * Drives the three call hierarchy requests through a server harness on one small program. Its main
 * program calls both routines and its outer routine calls the inner one twice, so grouping by
 * caller and by callee can both be seen.
 */
#include "faces/lsp/call_hierarchy.h"

#include <gtest/gtest.h>

#include "faces/lsp/navigation_test_support.h"

namespace korva::lsp {
namespace {

using testing::ServerHarness;

const char* kCalls =
    "10 GOSUB 100: GOSUB 200\n"
    "20 END\n"
    "100 REM Outer\n"
    "110 GOSUB 200: GOSUB 200: RETURN\n"
    "200 REM Inner\n"
    "210 RETURN\n";

// Joins each name with its number of call ranges, as in "100 Outer x2".
std::vector<std::string> namesOf(const json& calls, const char* side) {
  std::vector<std::string> out;
  for (const auto& c : calls) {
    out.push_back(c[side]["name"].get<std::string>() + " x" +
                  std::to_string(c["fromRanges"].size()));
  }
  return out;
}

TEST(CallHierarchy, CallersAndCalleesThroughTheRoutines) {
  ServerHarness h;
  h.open(kCalls);
  // Character 21 is inside the 200 of the second GOSUB on the first line.
  json items = h.result("textDocument/prepareCallHierarchy", ServerHarness::at(0, 21));
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0]["name"], "200 Inner");
  json incoming = h.result("callHierarchy/incomingCalls", {{"item", items[0]}});
  EXPECT_EQ(namesOf(incoming, "from"),
            (std::vector<std::string>{"main program x1", "100 Outer x2"}));
  // The cursor is on the number 110, which is no operand, so the routine holding the line is
  // chosen.
  json outer = h.result("textDocument/prepareCallHierarchy", ServerHarness::at(3, 1))[0];
  EXPECT_EQ(outer["name"], "100 Outer");
  EXPECT_EQ(namesOf(h.result("callHierarchy/outgoingCalls", {{"item", outer}}), "to"),
            std::vector<std::string>{"200 Inner x2"});
  EXPECT_TRUE(h.result("textDocument/prepareCallHierarchy", ServerHarness::at(1, 1)).is_null());
}

}  // namespace
}  // namespace korva::lsp
