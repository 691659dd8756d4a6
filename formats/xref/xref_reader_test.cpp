/*
 * Runs the reader and both cursors over files built in memory, first intact and then damaged.
 * buildXrefFile() supplies the bytes, and StrictFile serves them as records while failing the test
 * on a read outside the file or on a write. Intact files must give back the items and entries they
 * were built from. Files with one chosen fault must be refused with a message naming the rule, and
 * randomly damaged ones may fail only with XrefFormatError and within a limited number of reads.
 */
#include "formats/xref/xref_reader.h"

#include <gtest/gtest.h>

#include <random>

#include "testing/memory_disk.h"
#include "formats/xref/xref_test_file.h"

namespace korva {
namespace {

using testing::buildXrefFile;
using testing::XrefContent;

// The stored form of a statement number: 10 becomes -32757. Number 0 becomes -32767, one above the
// definition marker -32768, so the marker never equals a statement.
constexpr int16_t b(long statement) {
  return static_cast<int16_t>(statement - 32767);
}
constexpr int16_t kDef = StatementItem::kDefinitionMarker;

// A record file over a byte string that fails the test on any read
// outside the file.
class StrictFile : public RecordFile {
 public:
  explicit StrictFile(std::string bytes) : bytes_(std::move(bytes)) {}
  void read(long record, Record& out) override {
    // Counted before the range check, so refused reads count as well.
    ++reads;
    if (record < 1 || record > size()) {
      // ADD_FAILURE marks the test as failed but lets it run on, so the caller still needs a
      // defined record, here all zeros.
      ADD_FAILURE() << "read of record " << record << " outside a file of " << size();
      out.fill(0);
      return;
    }
    out = testing::getRecord(bytes_, record);
  }
  void write(long, const Record&) override { ADD_FAILURE() << "the reader wrote"; }
  void sync() override {}
  long size() override {
    // Rounds up, so a partial last record counts: 129 bytes make 2 records. getRecord() fills the
    // missing bytes with zeros.
    return static_cast<long>((bytes_.size() + kRecordSize - 1) / kRecordSize);
  }
  void close() override {}
  long reads = 0;

 private:
  std::string bytes_;
};

XrefContent smallProgram() {
  // The three items lie in record 2, records 3 and 4 stay blank, and the entries take 7 + 8 = 15
  // words. Those end at word 64 of record 5 and so begin at word 64 - 15 + 1 = 50, a position the
  // tests below rely on.
  XrefContent c;
  c.items = {{b(10), kDef}, {b(10), b(20)}, {b(20), kDef}};
  c.entries = {{kTypeSingle, "A ", "", {b(10)}}, {kTypeReservedWord, "GOTO", "", {b(20)}}};
  return c;
}

std::vector<StatementItem> readItems(XrefReader& reader) {
  std::vector<StatementItem> out;
  StatementCursor cursor(reader);
  for (StatementItem it; cursor.next(it);) out.push_back(it);
  return out;
}

std::vector<NameEntry> readEntries(XrefReader& reader) {
  std::vector<NameEntry> out;
  NameEntryCursor cursor(reader);
  // One NameEntry serves the whole walk, so a text or reference left over from the entry before
  // would show up in the copies.
  for (NameEntry e; cursor.next(e);) out.push_back(e);
  return out;
}

void expectSameEntries(const std::vector<NameEntry>& got, const std::vector<NameEntry>& want) {
  // On a size mismatch this leaves the helper before want is indexed past its end; the calling
  // test goes on.
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].type, want[i].type) << i;
    EXPECT_EQ(got[i].name, want[i].name) << i;
    EXPECT_EQ(got[i].dimension, want[i].dimension) << i;
    EXPECT_EQ(got[i].references, want[i].references) << i;
  }
}

TEST(XrefReaderGood, SmallProgramHeaderItemsAndEntries) {
  XrefContent c = smallProgram();
  StrictFile file(buildXrefFile(c));
  XrefReader reader(file);
  EXPECT_EQ(reader.header().date, "03-07-1986");
  EXPECT_EQ(trimmedSourceName(reader.header()), "PROG.BAS");
  EXPECT_EQ(reader.header().statementCount, 3);
  EXPECT_EQ(reader.header().nameStartRecord, 5);
  EXPECT_EQ(reader.header().nameStartWord, 50);
  EXPECT_EQ(reader.header().nameEndRecord, 5);
  EXPECT_EQ(readItems(reader), c.items);
  expectSameEntries(readEntries(reader), c.entries);
}

TEST(XrefReaderGood, EntriesJoinedAcrossRecordBoundariesAndManyItems) {
  XrefContent c;
  for (long s = 1; s <= 70; ++s) c.items.push_back({b(s), kDef});  // three records
  // The three entries take 8 + 161 + 8 = 177 words, so the section starts at word 16 of record 7,
  // and this one runs from word 24 there to word 56 of record 9. The entry after it has no
  // dimension text, which shows whether the old text is cleared.
  NameEntry big{kTypeInteger, "COUNT%", "(100) ", {}};
  for (long s = 1; s <= 150; ++s) big.references.push_back(b(s));  // more than two records
  c.entries = {{kTypeIoItem, "  #1", "", {b(5)}}, big, {kTypeString, "Z$", "", {b(70), b(70)}}};
  StrictFile file(buildXrefFile(c));
  XrefReader reader(file);
  EXPECT_EQ(readItems(reader), c.items);
  expectSameEntries(readEntries(reader), c.entries);
}

TEST(XrefReaderGood, EmptyNameSectionAndNoStatements) {
  for (bool withItems : {false, true}) {
    // Without items the builder gives start 4, end 3 and a file of three records. The name section
    // then begins past the end of the file, and walking it must read nothing.
    XrefContent c;
    if (withItems) c.items = {{b(10), kDef}, {b(20), kDef}};
    StrictFile file(buildXrefFile(c));
    XrefReader reader(file);
    EXPECT_EQ(reader.header().nameStartRecord, reader.header().nameEndRecord + 1);
    EXPECT_EQ(readItems(reader).size(), c.items.size());
    EXPECT_TRUE(readEntries(reader).empty());
  }
}

TEST(XrefReaderGood, BytesAfterRecordSpAreIgnored) {
  // Five full records and 300 bytes give a size of 8 records, but the header ends the name section
  // at record 5 and the cursor must stop there.
  std::string bytes = buildXrefFile(smallProgram()) + std::string(300, '\x7F');
  StrictFile file(bytes);
  XrefReader reader(file);
  EXPECT_EQ(readEntries(reader).size(), 2u);
}

// A damaged header or section: a clear fault naming the rule, no read
// outside the file.
TEST(XrefReaderBad, HeaderFaultsAreNamed) {
  const std::string good = buildXrefFile(smallProgram());
  struct Case {
    const char* what;
    int byte;  // header byte of a 16-bit field, or 0 for a text change
    int16_t value;
    const char* expected;
  };
  // The good file has five records, its statement section ends with record 2 and its names start
  // at word 50 of record 5. A count of 32000 needs 1000 records, and a name end of 6 is one too
  // many. An end of 3 does not pass as an empty section, which would need end 4 and word 1.
  const Case cases[] = {
      {"negative statement count", 65, -1, "negative"},
      {"statement count past the end", 65, 32000, "statement section runs past"},
      {"first name word zero", 69, 0, "first word of the name section"},
      {"first name word 65", 69, 65, "first word of the name section"},
      {"name start in the statement section", 67, 2, "begins inside"},
      {"name start record zero", 67, 0, "begins inside"},
      {"name end past the end", 71, 6, "runs past the end of the file"},
      {"name end before its start", 71, 3, "ends before it begins"},
      {"name end huge", 71, 32767, "runs past the end of the file"},
  };
  for (const Case& c : cases) {
    std::string bytes = good;
    // c.byte counts from 1, so the low byte of the field is at index c.byte - 1 and the high byte
    // at c.byte.
    bytes[static_cast<size_t>(c.byte - 1)] =
        static_cast<char>(static_cast<uint16_t>(c.value) & 0xFF);
    bytes[static_cast<size_t>(c.byte)] = static_cast<char>(static_cast<uint16_t>(c.value) >> 8);
    StrictFile file(bytes);
    try {
      XrefReader reader(file);
      ADD_FAILURE() << c.what << ": accepted";
    } catch (const XrefFormatError& e) {
      EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos)
          << c.what << ": " << e.what();
    }
  }
}

TEST(XrefReaderBad, NotAnXrefFileOrIncompleteOrEmpty) {
  const std::string good = buildXrefFile(smallProgram());
  std::string incomplete = good;
  // Indexes 30 and 31 are header bytes 31 and 32, where XX marks an incomplete file.
  incomplete[30] = incomplete[31] = 'X';
  std::string other = good;
  other[0] = 'q';
  // With the empty string the size must be tested before record 1 is read, or StrictFile reports
  // the read.
  for (const std::string& bytes : {incomplete, other, std::string()}) {
    StrictFile file(bytes);
    EXPECT_THROW(XrefReader reader(file), XrefFormatError);
  }
}

TEST(XrefReaderBad, EntryFaultsAreNamed) {
  XrefContent c = smallProgram();
  const std::string good = buildXrefFile(c);
  // The first entry begins at word 50 of record 5: byte 4*128 + 98.
  const size_t entry = 4 * 128 + 98;
  struct Case {
    const char* what;
    size_t word;  // word of the first entry
    int16_t value;
    const char* expected;
  };
  // Words count from 0: type, n, d, c, one name word, one reference, then the length word at 6.
  // The section has 15 words, while n = 30000 claims 15006 and c = 32767 claims 32773, so both
  // must be refused before any text is copied.
  const Case cases[] = {
      {"odd n", 1, 3, "name length"},           {"n zero", 1, 0, "name length"},
      {"n huge", 1, 30000, "runs past"},        {"odd d", 2, 1, "dimension"},
      {"negative d", 2, -4, "dimension"},       {"c zero", 3, 0, "reference count"},
      {"c negative", 3, -5, "reference count"}, {"c huge", 3, 32767, "runs past"},
      {"length word", 6, 9, "length word"},
  };
  for (const Case& k : cases) {
    std::string bytes = good;
    bytes[entry + 2 * k.word] = static_cast<char>(static_cast<uint16_t>(k.value) & 0xFF);
    bytes[entry + 2 * k.word + 1] = static_cast<char>(static_cast<uint16_t>(k.value) >> 8);
    StrictFile file(bytes);
    // Stays outside the try because the header is intact: a throw here is a failure, not the
    // expected fault.
    XrefReader reader(file);
    try {
      readEntries(reader);
      ADD_FAILURE() << k.what << ": accepted";
    } catch (const XrefFormatError& e) {
      EXPECT_NE(std::string(e.what()).find(k.expected), std::string::npos)
          << k.what << ": " << e.what();
    }
  }
}

// Random damage anywhere in a valid file: every read stays inside the
// file, the cursors end, and the only failure is XrefFormatError.
TEST(XrefReaderBad, RandomDamageNeverReadsOutsideTheFileOrHangs) {
  XrefContent c;
  for (long s = 1; s <= 40; ++s) c.items.push_back({b(s), kDef});
  c.entries = {{kTypeIoItem, "  #1", "", {b(5)}},
               {kTypeSingle, "A ", "(10) ", {b(1), b(2), b(3)}},
               {kTypeReservedWord, "PRINT ", "", std::vector<int16_t>(90, b(7))}};
  const std::string good = buildXrefFile(c);
  // The fixed seed repeats the same damage on each run, so a failing round can be reproduced.
  std::mt19937 rng(4711);
  for (int round = 0; round < 3000; ++round) {
    std::string bytes = good;
    int flips = 1 + static_cast<int>(rng() % 4);
    for (int f = 0; f < flips; ++f) {
      size_t at = rng() % bytes.size();
      // About one changed byte in four becomes 0xFF, which makes a word negative when it lands in
      // the high byte.
      bytes[at] = static_cast<char>(rng() % 4 == 0 ? 0xFF : rng());
    }
    // About one round in five also cuts the file short, possibly to nothing, so sections can end
    // up past its end.
    if (rng() % 5 == 0) bytes.resize(rng() % bytes.size());
    StrictFile file(bytes);
    try {
      XrefReader reader(file);
      readItems(reader);
      NameEntryCursor cursor(reader);
      long entries = 0;
      // Stops a walk that does not advance, which would otherwise never reach the read limit
      // below.
      for (NameEntry e; cursor.next(e);) ASSERT_LT(++entries, 10000);
    } catch (const XrefFormatError&) {
    }
    ASSERT_LT(file.reads, 5000) << "round " << round;
  }
}

TEST(XrefReaderGood, WorksThroughTheMemoryDisk) {
  MemoryDisk disk;
  disk.setFile("PROG.REF", buildXrefFile(smallProgram()));
  auto file = disk.openRecordsForReading("PROG.REF");
  // The reader keeps a reference to the file, so the handle must outlive it.
  XrefReader reader(*file);
  EXPECT_EQ(readEntries(reader).size(), 2u);
}

}  // namespace
}  // namespace korva
