/*
 * Checks the printer's bytes against an in-memory output, for line ends, the column rule and the
 * character set.
 */
#include "faces/cli/output_printer.h"

#include <gtest/gtest.h>

namespace korva {
namespace {

struct CollectedOutput : ByteOutput {
  std::string bytes;
  void write(std::string_view b) override { bytes += b; }
  void finish() override {}
};

TEST(OutputPrinter, LineEndsAsLineFeedsOrKeptWithTheColumnRule) {
  struct Case {
    bool crlf;
    std::vector<std::string> writes;
    std::string paper;
  };
  // Exactly fills a line, so the "y" after it forces the rule to break.
  const std::string eighty(80, 'x');
  const Case cases[] = {
      {false, {"A\r\n", "B\r", "\nC"}, "A\nB\nC"},
      {true, {"A\r\n", "B\r", "\nC"}, "A\r\nB\r\nC"},
      {false, {eighty + "y\r\n"}, eighty + "\ny\n"},
      {true, {eighty + "y\r\n"}, eighty + "\r\ny\r\n"},
      {false, {"lone\rcr\r\n"}, "lone\rcr\n"},
  };
  for (const Case& c : cases) {
    CollectedOutput out;
    OutputPrinter printer(out, {c.crlf, false});
    for (const std::string& w : c.writes) printer.write(w);
    EXPECT_EQ(out.bytes, c.paper);
  }
}

TEST(OutputPrinter, PcCharactersAsUtf8OrAsTheyAre) {
  // Three box characters to convert, then ASCII and a form feed that must pass unchanged.
  const std::string box = "\xC9\xCD\xBB A\x0C\r\n";
  CollectedOutput utf8;
  OutputPrinter(utf8, {false, true}).write(box);
  EXPECT_EQ(utf8.bytes, "\u2554\u2550\u2557 A\x0C\n");
  CollectedOutput pc;
  OutputPrinter(pc, {true, false}).write(box);
  EXPECT_EQ(pc.bytes, box);
}

}  // namespace
}  // namespace korva
