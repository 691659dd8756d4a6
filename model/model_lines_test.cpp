/*
 * Checks how a file's bytes are split into lines, and that the views stay good once the object
 * they came from is gone.
 */
#include "model/model_lines.h"

#include <gtest/gtest.h>

#include <optional>

namespace korva {
namespace {

std::vector<std::string> linesOf(const ModelLines& lines) {
  return lines.strings();
}

TEST(ModelLines, AFileSplitsByItsLineEnds) {
  // A PC file: CR LF ends a line, a lone LF is data, a 1Ah inside a line too.
  const ModelLines lines = ModelLines::ofFile(
      "10 PRINT\r\n20 END\n\r\n\r\n30 X\x1a"
      "40 Y\r\n\x1a");
  // The CR LF right after another gives an empty line, and the last 1Ah gives no line.
  EXPECT_EQ(linesOf(lines), (std::vector<std::string>{"10 PRINT", "20 END\n", "",
                                                      "30 X\x1a"
                                                      "40 Y"}));
}

TEST(ModelLines, CopiesAndLinesAddedLaterOutliveWhatTheyCameFrom) {
  std::optional<ModelLines> original = ModelLines::ofFile("10 A\r\n20 B\r\n");
  original->push_back("PRINT 1");
  // The copy shares its bytes with the original, yet "PRINT 2", added later to the moved one, must
  // not show up in it.
  const ModelLines copy = *original;
  ModelLines moved = std::move(*original);
  original.reset();
  moved.push_back("PRINT 2");
  EXPECT_EQ(linesOf(copy), (std::vector<std::string>{"10 A", "20 B", "PRINT 1"}));
  EXPECT_EQ(linesOf(moved), (std::vector<std::string>{"10 A", "20 B", "PRINT 1", "PRINT 2"}));
  const ModelLines given{"X", "", "YZ"};
  EXPECT_EQ(linesOf(given), (std::vector<std::string>{"X", "", "YZ"}));
}

}  // namespace
}  // namespace korva
