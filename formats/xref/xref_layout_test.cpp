/*
 * Checks the layout helpers against bytes and numbers worked out by hand, so a change to the
 * stored format fails here. Values go into a 128-byte record or a byte string; the tests then look
 * at the raw bytes, read them back through the getters, or do both. Position arithmetic and name
 * order are tested without stored bytes. Byte, word, item and record numbers count from 1, while
 * indexes into a Record and offsets into an encoded entry count from 0.
 */
#include "formats/xref/xref_layout.h"

#include <gtest/gtest.h>

#include <string>

#include "formats/xref/xref_constants.h"

namespace korva {
namespace {

// byte counts from 1, hence the - 1. Nothing is checked against the record's end, so the caller
// must stay inside it: text(r, 73, 56) ends exactly on byte 128.
std::string text(const Record& r, int byte, int width) {
  return std::string(reinterpret_cast<const char*>(r.data()) + byte - 1, width);
}

TEST(XrefLayoutWords, LittleEndianSignedWordsByWordAndByBytePosition) {
  struct Case {
    int16_t value;
    uint8_t low, high;
  };
  // Both ends of the int16 range are covered, and 0x1234 would expose swapped bytes. -32757 is 10
  // - 32767, or 0x800B, so its low byte is 0x0B.
  const Case cases[] = {{0, 0x00, 0x00},      {1, 0x01, 0x00},      {-1, 0xFF, 0xFF},
                        {0x1234, 0x34, 0x12}, {-32768, 0x00, 0x80}, {32767, 0xFF, 0x7F},
                        {-32757, 0x0B, 0x80} /* biased 10 */};
  for (const Case& c : cases) {
    Record r = blankRecord();
    putWord(r, 64, c.value);
    EXPECT_EQ(r[126], c.low) << c.value;
    EXPECT_EQ(r[127], c.high) << c.value;
    EXPECT_EQ(getWord(r, 64), c.value);
    putInt16At(r, 3, c.value);  // word 2
    EXPECT_EQ(getWord(r, 2), c.value);
    // r[125] is the second byte of word 63, directly before the word written above.
    EXPECT_EQ(r[125], ' ') << "neighbouring bytes untouched";
    std::string bytes;
    appendInt16(bytes, c.value);
    ASSERT_EQ(bytes.size(), 2u);
    // char may be signed, and 0xFF would then compare as -1 without the cast.
    EXPECT_EQ(static_cast<uint8_t>(bytes[0]), c.low);
    EXPECT_EQ(getInt16(bytes, 0), c.value);
  }
}

TEST(XrefLayoutWords, PositionsOrderByRecordThenWord) {
  EXPECT_LT((WordPosition{4, 64}), (WordPosition{5, 1}));
  EXPECT_LT((WordPosition{5, 1}), (WordPosition{5, 2}));
  // Linear index 0 is word 1 of record 1, so 63 is still in record 1 and 64 opens record 2. 1000 =
  // 15 * 64 + 40 is word 41 of record 16.
  for (long linear : {0L, 63L, 64L, 1000L}) {
    WordPosition p = WordPosition::fromLinear(linear);
    EXPECT_EQ(p.linear(), linear);
    EXPECT_GE(p.word, 1);
    EXPECT_LE(p.word, 64);
  }
  EXPECT_EQ((WordPosition::fromLinear(64)), (WordPosition{2, 1}));
}

TEST(XrefLayoutHeader, IncompleteFormIsTextXxAndBlanks) {
  Record r = formatIncompleteHeader();
  EXPECT_EQ(text(r, 1, 30), kXrefHeaderText);
  EXPECT_EQ(text(r, 31, 2), "XX");
  EXPECT_EQ(text(r, 33, 96), std::string(96, ' '));
  EXPECT_EQ(headerKind(r), HeaderKind::Incomplete);
}

TEST(XrefLayoutHeader, CompleteFormPlacesEveryFieldAtItsBytes) {
  XrefHeader h;
  h.date = "03-07-1986";
  h.time = "10:11:12";
  h.sourceName = "B:PROG.BAS";
  h.statementCount = 3;
  h.nameStartRecord = 5;
  h.nameStartWord = 50;
  h.nameEndRecord = 5;
  Record r = formatCompleteHeader(h);
  EXPECT_EQ(text(r, 1, 30), kXrefHeaderText);
  EXPECT_EQ(text(r, 31, 10), "03-07-1986");
  EXPECT_EQ(text(r, 41, 8), "10:11:12");
  // Fourteen bytes from 49 end at 62, so the ten-character name gets four blanks and the zero word
  // follows at byte 63.
  EXPECT_EQ(text(r, 49, 14), "B:PROG.BAS    ");
  EXPECT_EQ(getInt16At(r, 63), 0);
  EXPECT_EQ(getInt16At(r, 65), 3);
  EXPECT_EQ(getInt16At(r, 67), 5);
  EXPECT_EQ(getInt16At(r, 69), 50);
  EXPECT_EQ(getInt16At(r, 71), 5);
  EXPECT_EQ(text(r, 73, 56), std::string(56, ' '));
  EXPECT_EQ(headerKind(r), HeaderKind::Complete);

  XrefHeader back = parseHeader(r);
  EXPECT_EQ(back.date, h.date);
  EXPECT_EQ(back.time, h.time);
  EXPECT_EQ(trimmedSourceName(back), "B:PROG.BAS");
  EXPECT_EQ(back.statementCount, 3);
  EXPECT_EQ(back.nameStartRecord, 5);
  EXPECT_EQ(back.nameStartWord, 50);
  EXPECT_EQ(back.nameEndRecord, 5);
}

TEST(XrefLayoutHeader, LongSourceNameIsCutAfterFourteen) {
  XrefHeader h;
  h.sourceName = "B:ABCDEFGH.BASXYZ";
  Record r = formatCompleteHeader(h);
  EXPECT_EQ(text(r, 49, 14), "B:ABCDEFGH.BAS");
  EXPECT_EQ(getInt16At(r, 63), 0) << "the cut text must not spill into the reserved word";
}

TEST(XrefLayoutHeader, CompletenessTest) {
  struct Case {
    std::string first32;
    HeaderKind kind;
  };
  const std::string t = kXrefHeaderText;
  // Only the exact text followed by both X's is incomplete; one X and a blank already make a
  // complete header. A different text outweighs the XX after it.
  const Case cases[] = {
      {t + "XX", HeaderKind::Incomplete},
      {t + "03", HeaderKind::Complete},
      {t + "X ", HeaderKind::Complete},
      {"Quillmark Systems VKT Utility.XX", HeaderKind::NotXref},
      {std::string(32, '\0'), HeaderKind::NotXref},
  };
  for (const Case& c : cases) {
    Record r = blankRecord();
    for (size_t i = 0; i < c.first32.size(); ++i) r[i] = static_cast<uint8_t>(c.first32[i]);
    EXPECT_EQ(headerKind(r), c.kind) << c.first32;
  }
}

TEST(XrefLayoutStatements, ItemPositionsThirtyTwoToARecord) {
  struct Case {
    long item, record;
    int byte;
  };
  // Item i lies in record 2 + (i - 1) / 32 at byte 4 * ((i - 1) % 32) + 1. Item 32 is therefore
  // the last of record 2, at 4 * 31 + 1 = 125, and item 33 starts record 3.
  const Case cases[] = {{1, 2, 1}, {2, 2, 5}, {32, 2, 125}, {33, 3, 1}, {64, 3, 125}, {65, 4, 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(statementItemRecord(c.item), c.record) << c.item;
    EXPECT_EQ(statementItemByte(c.item), c.byte) << c.item;
  }
  EXPECT_EQ(statementRecordCount(0), 0);
  EXPECT_EQ(statementRecordCount(1), 1);
  EXPECT_EQ(statementRecordCount(32), 1);
  EXPECT_EQ(statementRecordCount(33), 2);

  Record r = blankRecord();
  // The 32 is the slot within the record, not the item's number in the file. Its target goes to
  // byte 125 and its source to 127; r[123] ends slot 31 and must stay blank.
  putStatementItem(r, 32, {-32757, StatementItem::kDefinitionMarker});
  EXPECT_EQ(getInt16At(r, 125), -32757);
  EXPECT_EQ(getInt16At(r, 127), -32768);
  EXPECT_TRUE(getStatementItem(r, 32).isDefinition());
  EXPECT_EQ(r[123], ' ');
}

TEST(XrefLayoutEntries, EncodesWordsInOrderWithTheLengthWordLast) {
  // Four fixed words, one name word, no dimension words, one reference and the length word itself
  // make 7 words, or 14 bytes.
  NameEntry e{kTypeSingle, "A ", "", {-32757}};
  std::string bytes = encodeNameEntry(e);
  ASSERT_EQ(bytes.size(), 14u);
  EXPECT_EQ(getInt16(bytes, 0), 2);  // type
  EXPECT_EQ(getInt16(bytes, 2), 2);  // n
  EXPECT_EQ(getInt16(bytes, 4), 0);  // d
  EXPECT_EQ(getInt16(bytes, 6), 1);  // c
  EXPECT_EQ(bytes.substr(8, 2), "A ");
  EXPECT_EQ(getInt16(bytes, 10), -32757);
  EXPECT_EQ(getInt16(bytes, 12), 7);  // length
  EXPECT_EQ(nameEntryFault(bytes), "");

  // n and d count bytes and must be even, so that each text fills whole words: 4 bytes of name
  // make 2 words, 12 bytes of dimension text make 6.
  NameEntry arr{kTypeInteger, "N%()", "(10,20) (5) ", {1, 2, 3}};
  std::string b2 = encodeNameEntry(arr);
  EXPECT_EQ(arr.lengthWords(), 4 + 2 + 6 + 3 + 1);
  ASSERT_EQ(nameEntryFault(b2), "");
  NameEntry back = decodeNameEntry(b2);
  EXPECT_EQ(back.type, kTypeInteger);
  EXPECT_EQ(back.name, "N%()");
  EXPECT_EQ(back.dimension, "(10,20) (5) ");
  EXPECT_EQ(back.references, (std::vector<int16_t>{1, 2, 3}));
}

TEST(XrefLayoutEntries, FaultsInEntryBytesAreNamed) {
  // This entry takes 4 + 2 + 0 + 1 + 1 = 8 words, so its length word is at byte offset 14. Raising
  // c to 2 makes the sum 9, which no longer agrees with it.
  const std::string good = encodeNameEntry({kTypeReservedWord, "GOTO", "", {-32747}});
  struct Case {
    const char* what;
    size_t offset;  // word to overwrite
    int16_t value;
  };
  const Case cases[] = {
      {"type 0", 0, 0},        {"type 7", 0, 7},      {"odd n", 2, 3},
      {"n zero", 2, 0},        {"odd d", 4, 1},       {"negative d", 4, -2},
      {"no references", 6, 0}, {"c too large", 6, 2}, {"wrong length word", 14, 7},
  };
  for (const Case& c : cases) {
    std::string bad = good;
    bad[c.offset] = static_cast<char>(static_cast<uint16_t>(c.value) & 0xFF);
    bad[c.offset + 1] = static_cast<char>(static_cast<uint16_t>(c.value) >> 8);
    EXPECT_NE(nameEntryFault(bad), "") << c.what;
  }
  EXPECT_NE(nameEntryFault(good.substr(0, 8)), "") << "truncated";
  EXPECT_NE(nameEntryFault(good + "x"), "") << "odd byte count";
}

TEST(XrefLayoutNames, CompareUnsignedBytesPrefixFirst) {
  // A blank (0x20) sorts before '(' (0x28) and before letters, so names that begin with two blanks
  // come ahead of "A ".
  EXPECT_LT(compareNames("A ", "A() "), 0);
  EXPECT_LT(compareNames("A() ", "A() (10)"), 0);
  EXPECT_LT(compareNames("  #1", "A "), 0);
  EXPECT_LT(compareNames("AB", "ABC "), 0);
  EXPECT_GT(compareNames("\x80", "z"), 0) << "bytes above 127 sort after ASCII";
  EXPECT_EQ(compareNames("GOTO", "GOTO"), 0);
  EXPECT_EQ(compareNames("", ""), 0);
}

}  // namespace
}  // namespace korva
