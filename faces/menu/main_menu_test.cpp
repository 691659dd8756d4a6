#include "faces/menu/main_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/terminal/headless_terminal.h"
#include "testing/memory_disk.h"
#include "formats/xref/handoff_file.h"
#include "formats/xref/xref_constants.h"

namespace korva {
namespace {

// The two start-up search decisions, as the analyser's handler takes them.
class SearchHandler : public ErrorHandler {
 public:
  void handle(const BasicError& e, Operation op) override {
    if (op == Operation::HandOffOpen && e.number() == err::kFileNotFound) throw HandOffNameFree{};
    // Reading past the end means an empty file, such as number 102 in the first search test, which
    // is passed over and left in place.
    if (op == Operation::HandOffRead && e.number() == err::kInputPastEnd) throw HandOffNextNumber{};
    throw e;
  }
};

struct MenuFixture : ::testing::Test {
  MenuFixture()
      : term([] { return -1; }, [](const std::string&) {}, "", "03-07-1986 10:11:12"),
        console(term),
        ctx(console, disk, options) {
    ctx.errors = &handler;
  }
  // Members are built in the order declared, so term must stand before console, and console, disk
  // and options before ctx.
  MemoryDisk disk;
  PlatformOptions options;
  HeadlessTerminal term;
  Console console;
  SearchHandler handler;
  AnalyserContext ctx;
};

TEST_F(MenuFixture, SearchSkipsForeignAndEmptyFilesAndTakesTheFirstFreeName) {
  disk.setFile("KO$VATEX.101", "somebody else's notes\r\n\x1a");
  disk.setFile("KO$VATEX.102", "");
  EXPECT_FALSE(searchHandOffName(ctx));
  EXPECT_EQ(ctx.handOffName, "KO$VATEX.103");
  EXPECT_EQ(disk.file("KO$VATEX.101"), "somebody else's notes\r\n\x1a");
  EXPECT_TRUE(disk.hasFile("KO$VATEX.102"));
}

TEST_F(MenuFixture, SearchDeletesTheReturnFileAndSkipsTheBanner) {
  disk.setFile("KO$VATEX.101", "other\r\n\x1a");
  disk.setFile("KO$VATEX.102", std::string("\"") + kHandOffMagic + "\"\r\n\x1a");
  EXPECT_TRUE(searchHandOffName(ctx));
  EXPECT_EQ(ctx.handOffName, "KO$VATEX.102");
  EXPECT_FALSE(disk.hasFile("KO$VATEX.102"));
  EXPECT_TRUE(disk.hasFile("KO$VATEX.101"));
}

TEST_F(MenuFixture, SearchNeverTouchesForeignFilesEvenWhenAllNamesAreTaken) {
  // Numbers 101 to 1100 give 1000 foreign files, so there is neither a free name nor a return file
  // to settle on.
  for (long n = 101; n < 1101; ++n) disk.setFile(handOffFileName(n), "x\r\n");
  EXPECT_THROW(searchHandOffName(ctx), BasicError);
  EXPECT_EQ(disk.file("KO$VATEX.500"), "x\r\n");
}

struct DispatchCase {
  std::vector<int> keys;  // selected function keys besides F10
  std::string calls;      // s = source dialogue, x = cross-reference dialogue, h = hand-off
  bool ends;
  int actionCount;
};

TEST_F(MenuFixture, DispatchRunsTheChosenActionsInTheirFixedOrder) {
  // The count is of chosen keys, not of calls: F3 with F4 counts 2 but runs the cross-reference
  // dialogue once. F2 alone brings the source dialogue first and the hand-off last.
  const DispatchCase cases[] = {
      {{}, "", true, 0},        {{1}, "s", false, 1},      {{2}, "sh", false, 1},
      {{3}, "x", false, 1},     {{4}, "x", false, 1},      {{3, 4}, "x", false, 2},
      {{1, 3}, "sx", false, 2}, {{2, 4}, "sxh", false, 2}, {{1, 2, 3, 4}, "sxh", false, 4},
  };
  for (const auto& c : cases) {
    std::string calls;
    MenuActions actions{[&](AnalyserContext&) { calls += 's'; },
                        [&](AnalyserContext&) { calls += 'x'; },
                        [&](AnalyserContext&) { calls += 'h'; }};
    // Entry clears the selections of the case before and disarms the trap, so the armed trap
    // checked below is the work of dispatch.
    enterMainMenu(ctx);
    for (int k : c.keys) ctx.cycle.selections[k] = 1;
    ctx.cycle.selections[10] = 1;
    EXPECT_EQ(dispatch(ctx, actions), c.ends) << c.calls;
    EXPECT_EQ(calls, c.calls);
    EXPECT_EQ(ctx.cycle.actionCount, c.actionCount) << c.calls;
    EXPECT_TRUE(console.trap().armed());
  }
}

TEST_F(MenuFixture, MenuEntryResetsTheCycleAndDisarmsTheTrap) {
  ctx.cycle.selections[1] = 1;
  ctx.cycle.sourceName = "PROG.BAS";
  console.trap().arm();
  enterMainMenu(ctx);
  EXPECT_EQ(ctx.cycle.selections[1], 0);
  EXPECT_EQ(ctx.cycle.sourceName, "");
  EXPECT_FALSE(console.trap().armed());
  const std::string title = "  . . . . SELECT CHOICE OF ACTION(S) AS FOLLOWS . . . .";
  EXPECT_EQ(console.screen().rowText(5).substr(9, title.size()), title);
}

}  // namespace
}  // namespace korva
