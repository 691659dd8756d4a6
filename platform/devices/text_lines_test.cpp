/*
 * Runs each byte pattern of one table through the in-memory splitter and the streaming reader and
 * expects the same lines from both. Further tests feed the streaming splitter from a source that
 * hands out small pieces, throws once at a chosen position or counts its reads. They check that a
 * failed read loses no bytes and that a large input passes through the buffer in portions.
 */
#include "platform/devices/text_lines.h"

#include <gtest/gtest.h>

#include "platform/devices/basic_error.h"

namespace korva {
namespace {

using Lines = std::vector<std::string>;

struct SplitCase {
  const char* title;
  std::string bytes;
  Lines lines;
};

// Builds the string byte by byte because one made from a plain literal would end at its first NUL.
std::string bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s.push_back(static_cast<char>(v));
  return s;
}

// The lines as a reader streams them through its buffer.
Lines streamed(const std::string& bytes) {
  auto reader = makeLineReader(std::make_unique<StringByteSource>(bytes));
  Lines lines;
  for (std::string line; reader->readLine(line);) lines.push_back(line);
  return lines;
}

// Bytes held in memory and the same bytes streamed split alike.
TEST(TextLines, SplitsBytesIntoLines) {
  const std::string longLine(300, 'X');
  // Fills the whole probe without a line end, so what a case appends lies beyond it and cannot
  // change how the file is classed. The cases with 2 and 1 bytes less put the CR at offset 65534,
  // with its LF still inside the probe, or at 65535, with the LF just outside.
  const std::string pcPadding(kLineEndProbeSize, 'P');
  const std::vector<SplitCase> cases = {
      {"empty file", "", {}},
      {"only the end mark", "\x1A", {}},
      {"PC lines", "10 A\r\n20 B\r\n", {"10 A", "20 B"}},
      {"PC file keeps a lone LF inside the line", "10 A\n B\r\n20 C\r\n", {"10 A\n B", "20 C"}},
      {"PC file keeps a lone CR inside the line", "10 A\rB\r\n", {"10 A\rB"}},
      {"PC file: CR CR LF keeps the first CR", "10 A\r\r\n", {"10 A\r"}},
      {"LF file", "10 A\n20 B\n", {"10 A", "20 B"}},
      {"LF file keeps a lone CR", "10 A\rB\n", {"10 A\rB"}},
      {"empty lines inside the file", "A\r\n\r\nB\r\n", {"A", "", "B"}},
      {"empty lines in an LF file", "\n\nA\n", {"", "", "A"}},
      {"no final line end", "10 A\r\n20 B", {"10 A", "20 B"}},
      {"no final line end, LF file", "10 A\n20 B", {"10 A", "20 B"}},
      {"a single line end", "\r\n", {""}},
      {"a final lone CR of a PC file stays", "10 A\r\n20 B\r", {"10 A", "20 B\r"}},
      {"a file without LF: CR ends the line", "10 A\r20 B\r\r30 C", {"10 A", "20 B", "", "30 C"}},
      {"a file without LF: one line ended by CR", "10 A\r", {"10 A"}},
      {"a file without LF: 1Ah after a CR ends it", "10 A\r\x1Ajunk\r", {"10 A"}},
      {"a file without LF: 1Ah inside a line stays", "10 A\x1A.\r", {"10 A\x1A."}},
      {"1Ah inside a line is data, nothing after it is lost",
       "10 A\r\n20 B\x1A"
       "30 C\r\n40 D\r\n",
       {"10 A",
        "20 B\x1A"
        "30 C",
        "40 D"}},
      {"a PC file whose first line holds a 1Ah keeps its lone LF",
       "10 A\x1A B\r\n20 C\nD\r\n",
       {"10 A\x1A B", "20 C\nD"}},
      {"an end mark at an LF file's line start ends the probe", "A\n\x1A\r\n", {"A"}},
      {"1Ah at the end of the last line ends the file", "10 A\r\n20 B\x1A\x1A", {"10 A", "20 B"}},
      {"end mark right after a line end", "10 A\r\n\x1A\r\n", {"10 A"}},
      {"padding after the end mark is not read", "10 A\r\n\x1Ajunk\r\nmore\r\n", {"10 A"}},
      {"1Ah after a CR stays in the line", "10 A\r\x1A\n", {"10 A\r\x1A"}},
      {"1Ah before an LF file's line end stays", "A\nB\x1A\n", {"A", "B\x1A"}},
      {"a CR LF after a 1Ah inside a line makes a PC file", "A\nB\x1A\r\n", {"A\nB\x1A"}},
      {"NUL and high bytes pass",
       bytes({'1', 0, 0x80, 0xFF, 0xC4, '\r', '\n'}),
       {bytes({'1', 0, 0x80, 0xFF, 0xC4})}},
      {"a 300-byte line", longLine + "\r\n20\r\n", {longLine, "20"}},
      {"CR LF only after the first 64 KB", pcPadding + "\nA\r\nB\n", {pcPadding, "A", "B"}},
      {"CR LF just inside the first 64 KB",
       std::string(kLineEndProbeSize - 2, 'P') + "\r\nA\nB",
       {std::string(kLineEndProbeSize - 2, 'P'), "A\nB"}},
      {"a file without LF in its first 64 KB: a later LF ends a line as CR does",
       "A\r" + pcPadding + "B\nC\rD",
       {"A", pcPadding + "B", "C", "D"}},
      {"a file without LF ends its last line without a line end", "A\rB\x1A", {"A", "B"}},
      {"CR LF across the 64 KB boundary does not count",
       std::string(kLineEndProbeSize - 1, 'P') + "\r\nA\nB",
       {std::string(kLineEndProbeSize - 1, 'P'), "A", "B"}},
  };
  for (const SplitCase& c : cases) {
    // The two calls run separate code, a search over the whole bytes and a state machine over the
    // buffer, so a rule changed in only one of them fails here.
    EXPECT_EQ(splitLines(c.bytes), c.lines) << c.title;
    EXPECT_EQ(streamed(c.bytes), c.lines) << c.title << " (streamed)";
  }
}

// Hands out its bytes a few at a time, and fails once when asked to.
class TrickleSource : public ByteSource {
 public:
  TrickleSource(std::string bytes, size_t step, size_t failAt = std::string::npos)
      : bytes_(std::move(bytes)), step_(step), failAt_(failAt) {}
  size_t read(uint8_t* buffer, size_t size) override {
    // Throws before any byte is copied or pos_ moves, and clears failAt_ first, so the next call
    // continues at the same position. The default failAt is npos, which no position reaches.
    if (pos_ >= failAt_) {
      failAt_ = std::string::npos;
      throw BasicError(err::kDiskNotReady);
    }
    // Once the bytes are used up this gives 0, the end signal of a ByteSource.
    size_t n = std::min({size, step_, bytes_.size() - pos_});
    std::copy_n(bytes_.data() + pos_, n, buffer);
    pos_ += n;
    ++reads;
    return n;
  }
  int reads = 0;

 private:
  std::string bytes_;
  size_t step_;
  size_t pos_ = 0;
  size_t failAt_;
};

Lines drain(LineSplitter& splitter) {
  Lines lines;
  std::string line;
  while (true) {
    try {
      if (!splitter.next(line)) break;
      lines.push_back(line);
    } catch (const BasicError&) {
      // Marks where the failure came among the lines, then calls next() again. The loop ends only
      // because the source fails once.
      lines.push_back("<failed>");
    }
  }
  return lines;
}

TEST(TextLines, LineEndsSplitAcrossReadsAreFound) {
  // The last CR has no LF after it and the file counts as a PC file, so it stays in the line as
  // data. With step 1 every CR arrives in a different read from its LF.
  const std::string text = "10 A\r\n20 B\rC\r\n30\r";
  for (size_t step = 1; step <= 4; ++step) {
    TrickleSource source(text, step);
    LineSplitter splitter(source);
    EXPECT_EQ(drain(splitter), (Lines{"10 A", "20 B\rC", "30\r"})) << step;
  }
}

TEST(TextLines, AFailedReadIsRetriedWithoutLosingTheLine) {
  // The failure comes in the middle of the second line, after the probe
  // has read the whole first 64 KB.
  std::string first(kLineEndProbeSize - 10, 'A');
  // The first line takes 65526 + 2 bytes, so the probe ends after 8 of the B bytes. One more read
  // of 16 reaches the failing position with 24 B bytes already taken into the unfinished line; the
  // retry must add the other 76 to them.
  std::string text = first + "\r\n" + std::string(100, 'B') + "\r\nC\r\n";
  TrickleSource source(text, 16, kLineEndProbeSize + 16);
  LineSplitter splitter(source);
  Lines lines = drain(splitter);
  // Stops the test here on a wrong count, since the checks below index four lines.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_TRUE(lines[0] == first);
  EXPECT_EQ(lines[1], "<failed>");
  EXPECT_EQ(lines[2], std::string(100, 'B'));
  EXPECT_EQ(lines[3], "C");
}

TEST(TextLines, FailureWhileProbingIsRetried) {
  // Two reads of 3 bytes succeed and the third fails, still inside the probe. The first line is
  // complete in the buffer by then, but no line is delivered until the probe has finished.
  TrickleSource source("10 A\r\n20 B\r\n", 3, 6);
  LineSplitter splitter(source);
  EXPECT_EQ(drain(splitter), (Lines{"<failed>", "10 A", "20 B"}));
  EXPECT_TRUE(splitter.savedOnPc());
}

TEST(TextLines, StreamsALargeFileThroughTheBuffer) {
  std::string line(1000, 'L');
  std::string text;
  for (int i = 0; i < 1000; ++i) text += line + "\n";
  // The step is larger than the 1,001,000 bytes of text, so only the free room in the splitter's
  // buffer limits a read.
  TrickleSource source(text, 1 << 20);
  LineSplitter splitter(source);
  std::string got;
  int count = 0;
  while (splitter.next(got)) {
    ASSERT_EQ(got, line);
    ++count;
  }
  EXPECT_EQ(count, 1000);
  // A 64 KB buffer: about 16 reads for 1 MB, not one read for all of it.
  EXPECT_GT(source.reads, 10);
}

TEST(TextLines, ReaderDeliversLinesAndThenStaysAtTheEnd) {
  auto reader = makeLineReader(std::make_unique<StringByteSource>("A\r\nB"));
  std::string line;
  ASSERT_TRUE(reader->readLine(line));
  EXPECT_EQ(line, "A");
  ASSERT_TRUE(reader->readLine(line));
  EXPECT_EQ(line, "B");
  // Asked twice, because a reader at its end must keep answering false and not deliver the last
  // line again.
  EXPECT_FALSE(reader->readLine(line));
  EXPECT_FALSE(reader->readLine(line));
}

}  // namespace
}  // namespace korva
