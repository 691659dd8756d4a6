/*
 * Checks the hand-off format in both directions, with in-memory readers and writers in place of
 * disk files. The writing side is compared with spelled-out text, while the reading side uses
 * small hand-made lines and one round trip through formatHandOff. Running out of input is checked
 * through expectError, which turns a thrown BasicError into its number.
 */
#include "formats/xref/handoff_file.h"

#include <gtest/gtest.h>

#include "platform/devices/basic_error.h"
#include "formats/xref/xref_constants.h"

namespace korva {
namespace {

// A text file in memory: lines split at CR LF, as a file saved on a PC.
class LinesReader : public TextReader {
 public:
  explicit LinesReader(std::vector<std::string> lines) : lines_(std::move(lines)) {}
  bool readLine(std::string& line) override {
    if (next_ >= lines_.size()) return false;
    line = lines_[next_++];
    return true;
  }

 private:
  std::vector<std::string> lines_;
  size_t next_ = 0;
};

// Collects the bytes a text file would hold: CR LF after each line, 1Ah at
// the close.
class BytesWriter : public TextWriter {
 public:
  void writeLine(const std::string& line) override { bytes += line + "\r\n"; }
  void close() override { bytes += '\x1a'; }
  std::string bytes;
};

// Returns 0 when nothing is thrown, so a missing error shows up as a mismatch with the expected
// number; exceptions of other types pass through to the test framework.
int expectError(const std::function<void()>& f) {
  try {
    f();
  } catch (const BasicError& e) {
    return e.number();
  }
  return 0;
}

TEST(HandOffFileName, LastThreeDigitsOfTheNumber) {
  struct Case {
    long number;
    const char* name;
  };
  // 1000 and 1007 check the zero padding, 2101 that the thousands are dropped and names repeat.
  const Case cases[] = {
      {101, "KO$VATEX.101"},  {102, "KO$VATEX.102"},  {999, "KO$VATEX.999"},
      {1000, "KO$VATEX.000"}, {1007, "KO$VATEX.007"}, {2101, "KO$VATEX.101"},
  };
  for (const Case& c : cases) EXPECT_EQ(handOffFileName(c.number), c.name) << c.number;
}

TEST(HandOffFormat, ReportOnTheScreenAlone) {
  // The options are left unset and come out as eight zeros because HandOff initialises its arrays;
  // empty texts still appear as a pair of quotes, which keeps four items on the line.
  HandOff h;
  h.selections = {0, 0, 1, 0, 0, 0, 0, 0, 0, 1};
  h.texts = {"", "PROG.REF", "", ""};
  BytesWriter w;
  writeHandOff(w, h);
  w.close();
  EXPECT_EQ(w.bytes,
            "\"Quillmark Systems VKT TEMPFILE\"\r\n"
            "0,0,1,0,0,0,0,0,0,1\r\n"
            "0,0,0,0,0,0,0,0\r\n"
            "\"\",\"PROG.REF\",\"\",\"\"\r\n"
            "\x1a");
}

TEST(HandOffFormat, ProcessedProgramWithOptionsAndTime) {
  HandOff h;
  h.selections = {0, 0, 0, 1, 0, 0, 0, 0, 0, 1};
  h.options = {2, 6, 0, 0, 0, 12, 0, 3};
  h.texts = {"B:PROG.BAS", "PROG.REF", "10:11:12", "03-07-1986"};
  std::vector<std::string> lines = formatHandOff(h);
  // Stops here on a wrong count, since the indexing below could run past the vector.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[1], "0,0,0,1,0,0,0,0,0,1");
  EXPECT_EQ(lines[2], "2,6,0,0,0,12,0,3");
  EXPECT_EQ(lines[3], "\"B:PROG.BAS\",\"PROG.REF\",\"10:11:12\",\"03-07-1986\"");
}

TEST(HandOffFormat, ReturnFileIsTheMagicLineAlone) {
  BytesWriter w;
  writeReturnFile(w);
  w.close();
  EXPECT_EQ(w.bytes, "\"Quillmark Systems VKT TEMPFILE\"\r\n\x1a");
}

TEST(HandOffRead, WrittenFileReadsBackWhole) {
  HandOff h;
  h.selections = {0, 1, 1, 1, 0, 0, 0, 0, 0, 1};
  h.options = {3, 7, 9, 0, 1, 2, 3, 4};
  // A comma inside a quoted name is part of the name.
  h.texts = {"A,B.BAS", "X.REF", "23:59:59", "12-31-1999"};
  LinesReader r(formatHandOff(h));
  HandOffItemReader items(r);
  EXPECT_EQ(items.readText(), kHandOffMagic);
  HandOff back = readHandOffBody(items);
  EXPECT_EQ(back.selections, h.selections);
  EXPECT_EQ(back.options, h.options);
  EXPECT_EQ(back.texts, h.texts);
}

TEST(HandOffRead, ItemsAcrossLines) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    std::vector<std::string> items;
  };
  const Case cases[] = {
      {"unquoted items end at comma and line end", {"ab,cd", "ef"}, {"ab", "cd", "ef"}},
      {"blanks before an item are skipped, after it dropped", {"  ab  , cd "}, {"ab", "cd"}},
      {"quoted text keeps commas and blanks", {"\" a,b \",c"}, {" a,b ", "c"}},
      {"text after the closing quote is passed over", {"\"ab\"xy,cd"}, {"ab", "cd"}},
      {"a quote that never closes runs to the line end", {"\"ab,cd", "ef"}, {"ab,cd", "ef"}},
      {"a comma at the line end leaves an empty item", {"ab,", "cd"}, {"ab", "", "cd"}},
      {"an empty line is an empty item", {"", "ab"}, {"", "ab"}},
  };
  for (const Case& c : cases) {
    LinesReader r(c.lines);
    HandOffItemReader items(r);
    for (const std::string& expected : c.items) EXPECT_EQ(items.readText(), expected) << c.name;
    // One read beyond the listed items has to fail, which shows that the last line end adds no
    // extra empty item.
    EXPECT_EQ(expectError([&] { items.readText(); }), err::kInputPastEnd) << c.name;
  }
}

TEST(HandOffRead, NumberItems) {
  struct Case {
    const char* text;
    int value;
  };
  // For the quoted 9, readText has already removed the quotes before the digits are parsed. An
  // empty line gives an empty item and so 0.
  const Case cases[] = {
      {"0", 0},   {"12", 12}, {" 7 ", 7}, {"-3", -3},   {"+4", 4},
      {"ABC", 0}, {"", 0},    {"5X", 5},  {"\"9\"", 9}, {"99999999999999999999", 2147483647},
  };
  for (const Case& c : cases) {
    LinesReader r({c.text});
    HandOffItemReader items(r);
    EXPECT_EQ(items.readNumber(), c.value) << c.text;
  }
}

TEST(HandOffRead, FirstItem) {
  LinesReader magic({"\"Quillmark Systems VKT TEMPFILE\""});
  EXPECT_EQ(readFirstItem(magic), kHandOffMagic);
  // Without quotes or commas the whole line is one item, so a foreign file gives a text that
  // differs from the magic.
  LinesReader other({"10 REM somebody else's file"});
  EXPECT_EQ(readFirstItem(other), "10 REM somebody else's file");
  LinesReader empty({});
  EXPECT_EQ(expectError([&] { readFirstItem(empty); }), err::kInputPastEnd);
}

TEST(HandOffRead, TruncatedFileRunsOutOfItems) {
  // The third line holds three of the eight options; the fourth readNumber finds no further line
  // and the error leaves readHandOffBody.
  LinesReader r({"\"Quillmark Systems VKT TEMPFILE\"", "0,0,1,0,0,0,0,0,0,1", "0,0,0"});
  HandOffItemReader items(r);
  items.readText();
  EXPECT_EQ(expectError([&] { readHandOffBody(items); }), err::kInputPastEnd);
}

}  // namespace
}  // namespace korva
