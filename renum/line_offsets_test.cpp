/*
 * Checks the offsets by a round trip: each case's bytes go through splitLines, lineOffsets finds
 * the resulting lines in the same bytes, and the starts must equal those written out in the case.
 * One further test gives lines that differ from the bytes and expects no result.
 */
#include "renum/line_offsets.h"

#include <gtest/gtest.h>

#include "platform/devices/text_lines.h"

namespace korva {
namespace {

struct OffsetCase {
  const char* name;
  std::string bytes;
  std::vector<size_t> offsets;
};

class LineOffsetsTest : public ::testing::TestWithParam<OffsetCase> {};

// The offsets are those of the lines the real splitter makes of the bytes.
TEST_P(LineOffsetsTest, StartsOfTheSplitLines) {
  const auto& c = GetParam();
  auto lines = splitLines(c.bytes);
  auto offsets = lineOffsets(c.bytes, lines);
  ASSERT_TRUE(offsets.has_value());
  EXPECT_EQ(*offsets, c.offsets);
  // Does not lean on the expected offsets: the bytes at each start must spell the line itself.
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(c.bytes.substr((*offsets)[i], lines[i].size()), lines[i]);
  }
}

// In PcLoneLfStaysInTheLine the first line is seven bytes, its lone LF included, and CR LF takes
// two more, so the next starts at 9.
INSTANTIATE_TEST_SUITE_P(Files, LineOffsetsTest,
                         ::testing::ValuesIn(std::vector<OffsetCase>{
                             {"PcLineEnds", "10 A\r\n20 B\r\n\x1a", {0, 6}},
                             {"PcLoneLfStaysInTheLine", "10 A\n+B\r\n20 C\r\n", {0, 9}},
                             {"PcLoneCrStaysInTheLine", "10 A\rB\r\n20 C", {0, 8}},
                             {"LinuxLineEnds", "10 A\n20 B\n", {0, 5}},
                             {"LinuxCrBeforeLfDropped", "10 A\r\n20 B\n", {0, 6}},
                             {"NoFinalLineEnd", "10 A\n20 B", {0, 5}},
                             {"EmptyLinesInside", "10 A\r\n\r\n20 B\r\n", {0, 6, 8}},
                             {"StrayEndByteInsideALine",
                              "10 A\x1a"
                              "B\r\n20 C\r\n",
                              {0, 8}},
                         }),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LineOffsetsTest, OtherLinesAreNotTheFile) {
  // The first line matches and the second fails at byte 6: a partial match must give nothing
  // either.
  EXPECT_FALSE(
      lineOffsets("10 A\r\n20 B\r\n", std::vector<std::string>{"10 A", "20 C"}).has_value());
}

}  // namespace
}  // namespace korva
