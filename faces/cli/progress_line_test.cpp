/*
 * Drives ProgressLine with a clock set by hand and collects what it writes in a string, so delay,
 * redraw interval and erasing are checked without waiting.
 */
#include "faces/cli/progress_line.h"

#include <gtest/gtest.h>

namespace korva {
namespace {

// A progress line over a clock the test moves by hand.
struct ProgressBench {
  double now = 0;
  std::string written;
  CommandContext ctx;
  explicit ProgressBench(bool terminal) {
    ctx.errorIsTerminal = terminal;
    // Captures this, as the clock below does, so the bench must stay in place and outlive its
    // line.
    ctx.writeError = [this](const std::string& text) { written += text; };
  }
  ProgressLine line(size_t total) {
    // Built directly in the caller's variable; a ProgressLine holds a mutex and can be neither
    // copied nor moved.
    return ProgressLine(ctx, total, [this] { return now; });
  }
};

TEST(ProgressLine, NothingBeforeHalfASecondNorWithoutATerminal) {
  for (bool terminal : {true, false}) {
    ProgressBench bench(terminal);
    ProgressLine line = bench.line(3);
    line.started("A.BAS", 0, nullptr);
    // Exactly at the delay nothing is drawn yet; it has to be exceeded.
    bench.now = 0.5;
    line.tick();
    EXPECT_EQ(bench.written, "");
    bench.now = 0.6;
    line.tick();
    line.clear();
    EXPECT_EQ(bench.written.empty(), !terminal);
  }
}

TEST(ProgressLine, RedrawnAtMostTenTimesASecondAndClearedOnce) {
  ProgressBench bench(true);
  ProgressLine line = bench.line(2);
  auto bytes = std::make_shared<std::atomic<uint64_t>>(250);
  line.started("BIG.BAS", 1000, bytes);
  bench.now = 1.0;
  line.tick();
  EXPECT_EQ(bench.written, "\r\x1b[K0/2 BIG.BAS 25%");
  bench.written.clear();
  // Only 0.05 seconds after the last draw, so this tick is dropped.
  bench.now = 1.05;
  line.tick();
  EXPECT_EQ(bench.written, "");
  bench.now = 1.1;
  *bytes = 1000;
  line.finished();
  EXPECT_EQ(bench.written, "\r\x1b[K1/2 BIG.BAS 100%");
  bench.written.clear();
  line.clear();
  // The second clear writes nothing, because the first reset the shown flag.
  line.clear();
  EXPECT_EQ(bench.written, "\r\x1b[K");
}

TEST(ProgressLine, TextFitsOneLine) {
  EXPECT_EQ(ProgressLine::text(3, 46, "PROG.BAS", -1), "3/46 PROG.BAS");
  // "1/1 " and 200 letters make 204 characters, cut to 75 to leave room for the share.
  std::string text = ProgressLine::text(1, 1, std::string(200, 'n'), 50);
  EXPECT_EQ(text.size(), 79u);
  EXPECT_EQ(text.substr(text.size() - 4), " 50%");
}

}  // namespace
}  // namespace korva
