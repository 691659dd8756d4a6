/*
 * Runs the cross-reference writer against an in-memory disk and checks the file it leaves, from
 * exact bytes to long programs flushed in many batches. Tests feed numbered lines into the store
 * of a WriterRig, call flush once per batch with true on the last, then read the result back
 * through the validator, the reader or raw records. The file and the WriterState live on between
 * flushes, while the store and the letter types start afresh after an intermediate one. Later
 * tests stop a flush with F10, disk errors or oversized values and check which header, if any, is
 * left.
 */
#include "engine/store/xref_writer.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/analysis/recording_observer.h"
#include "platform/devices/basic_error.h"
#include "testing/failing_disk.h"
#include "testing/memory_disk.h"
#include "formats/xref/xref_constants.h"
#include "formats/xref/xref_layout.h"
#include "formats/xref/xref_reader.h"
#include "formats/xref/xref_test_file.h"
#include "formats/xref/xref_validator.h"

namespace korva {
namespace {

using testing::getRecord;

constexpr const char* kFile = "PROG.REF";
using F10Pressed = test::TrapFired;

// A processing run in miniature: the in-memory disk (behind the failing
// wrapper), a recording observer, the store and the writer state.
class WriterRig {
 public:
  // f10AtLook: the checkpoint at which F10 is pressed (0: never).
  explicit WriterRig(long f10AtLook = 0) : observer(f10AtLook) {}

  // Opens through the failing wrapper, so rules added to it reach the writer's operations. flush()
  // calls this on first use, which lets a test put an old file in memory after building the rig.
  // Call it directly when the events of opening must be separated from those of writing.
  void open() { file = failing.openRecords(kFile); }

  // One numbered line: its definition, names and statement references.
  void line(long number, const std::vector<std::string>& names,
            const std::vector<long>& refs = {}) {
    store.recordDefinition(number);
    store.resetPendingPrintHash();
    for (const std::string& n : names) store.recordName(number, n);
    for (long r : refs) store.recordStatementReference(number, r);
  }

  void flush(bool final) {
    if (!file) open();
    // Built anew for each flush, so the reserved-word set, letter types and declaration flag are
    // the ones in force at that moment. The state carries over: its nameEndRecord tells the next
    // flush where the old name section ends. The lambda holds the rig's address, so the rig must
    // stay in place during the call.
    FlushContext ctx{observer,
                     *file,
                     store,
                     state,
                     letterTypes,
                     typeDeclarationSeen,
                     [this](const std::string& n) { return reserved.count(n) > 0; },
                     "03-07-1986",
                     "10:11:12",
                     "PROG.BAS"};
    flushBatch(ctx, final);
    // Reached only when flushBatch returns, so a flush that throws is not counted.
    ++flushes;
    // Emptying the batch is the caller's part of the protocol. Without it the lines just written
    // would be recorded a second time by the next flush. The state and the open file are kept,
    // because the next batch is merged into what they describe.
    if (!final) {
      store.clear();
      typeDeclarationSeen = false;
      letterTypes.fill(0);
    }
  }

  // Reads from the memory disk directly, as do validate(), entries() and items(), so a rule on the
  // failing wrapper cannot disturb the checks made after a fault.
  std::string bytes() const { return memory.file(kFile); }
  long records() const { return static_cast<long>(bytes().size() / kRecordSize); }
  Record record(long r) const { return getRecord(bytes(), r); }

  XrefValidation validate() {
    auto f = memory.openRecordsForReading(kFile);
    return validateXrefFile(*f);
  }

  std::vector<NameEntry> entries() {
    auto f = memory.openRecordsForReading(kFile);
    XrefReader reader(*f);
    std::vector<NameEntry> out;
    NameEntryCursor cursor(reader);
    for (NameEntry e; cursor.next(e);) out.push_back(e);
    return out;
  }

  std::vector<StatementItem> items() {
    auto f = memory.openRecordsForReading(kFile);
    XrefReader reader(*f);
    std::vector<StatementItem> out;
    StatementCursor cursor(reader);
    for (StatementItem it; cursor.next(it);) out.push_back(it);
    return out;
  }

  test::RecordingObserver observer;
  // Declaration order matters here: the wrapper is built on the memory disk, and the open file is
  // declared after both so that it is destroyed before them.
  MemoryDisk memory;
  FailingDisk failing{memory};
  std::unique_ptr<RecordFile> file;
  ReferenceStore store;
  WriterState state;
  // Index 0 stands for 'A' and index 25 for 'Z'. Zero means that no type was declared for the
  // letter.
  std::array<int, 26> letterTypes{};
  bool typeDeclarationSeen = false;
  // Spellings carry the trailing blank that pads a name to an even number of bytes, and the lookup
  // is exact: "PRINT " is found here, "PRINT" is not.
  std::set<std::string> reserved = {"GOTO", "PRINT ", "PRINT#", "USING ", "DIM ", "OPEN", "FOR "};
  int flushes = 0;
};

// Takes byte positions counted from 1, as the file layout does, hence the - 1.
std::string text(const Record& r, int byte, int width) {
  return std::string(reinterpret_cast<const char*>(r.data()) + byte - 1, width);
}

// The pointer leads into the caller's vector, so the vector must outlive it; a temporary from
// entries() would leave it dangling. Returns null when no entry has the name, so callers assert on
// that before using it.
const NameEntry* findEntry(const std::vector<NameEntry>& entries, const std::string& name) {
  for (const NameEntry& e : entries)
    if (e.name == name) return &e;
  return nullptr;
}

// The name section's bytes from (VS, VW) to word 64 of SP, as the writer
// state places them (an intermediate file has no complete header).
std::string sectionBytes(const WriterRig& rig) {
  // linear() counts words from the start of the file, and doubling gives the byte offset. For a
  // start at record 5, word 50 the offset is 2 * (4 * 64 + 49) = 610; the end, word 1 of record 6,
  // gives 640. The section is then the 30 bytes between them.
  long from = WordPosition{rig.state.nameStartRecord, rig.state.nameStartWord}.linear();
  long to = WordPosition{rig.state.nameEndRecord + 1, 1}.linear();
  return rig.bytes().substr(static_cast<size_t>(2 * from), static_cast<size_t>(2 * (to - from)));
}

// --- byte-exact files of one batch -----------------------------------------------

TEST(XrefWriterFile, TwoLinesWithAVariableAndAGotoByteForByte) {
  WriterRig rig;
  rig.line(10, {"A "});
  rig.line(20, {"GOTO"}, {10});
  rig.flush(true);

  // Record 1 is the header, record 2 holds the three statement items and record 5 the names. The
  // name section is pushed against the end of its last record, and records 2 to 4 lie before it.
  ASSERT_EQ(rig.records(), 5);
  Record h = rig.record(1);
  EXPECT_EQ(text(h, 1, 62), std::string(kXrefHeaderText) + "03-07-198610:11:12PROG.BAS      ");
  // Each field is a 16-bit word with the low byte first, so VW = 50 appears as 50, 0. The array
  // index i is matched to byte 63 + i counted from 1.
  const uint8_t fields[] = {0, 0, 3, 0, 5, 0, 50, 0, 5, 0};  // reserved, S, VS, VW, SP
  for (int i = 0; i < 10; ++i) EXPECT_EQ(h[62 + i], fields[i]) << "header byte " << 63 + i;
  EXPECT_EQ(text(h, 73, 56), std::string(56, ' '));

  Record items = rig.record(2);
  const uint8_t want[] = {0x0B, 0x80, 0x00, 0x80,   // (b10, DefinitionMarker)
                          0x0B, 0x80, 0x15, 0x80,   // (b10, b20)
                          0x15, 0x80, 0x00, 0x80};  // (b20, DefinitionMarker)
  for (int i = 0; i < 12; ++i) EXPECT_EQ(items[i], want[i]) << "record 2 byte " << i + 1;
  EXPECT_EQ(text(items, 13, 116), std::string(116, ' '));

  Record names = rig.record(5);
  // The unused words ahead of the first entry count down to it: word 1 holds 49 and word 49 holds
  // 1. The entries then fill words 50 to 64.
  for (int j = 1; j <= 49; ++j) EXPECT_EQ(getWord(names, j), 50 - j) << "filler word " << j;
  // An entry is type code, name bytes, dimension bytes, reference count, then the name, the
  // references and finally its own length in words. "A " gives 4 + 1 + 1 + 1 = 7, and "GOTO", with
  // two name words, gives 8.
  const int16_t entryWords[] = {2,
                                2,
                                0,
                                1,
                                0x2041 /* 'A ' */,
                                -32757,
                                7,
                                5,
                                4,
                                0,
                                1,
                                0x4F47 /* 'GO' */,
                                0x4F54 /* 'TO' */,
                                -32747,
                                8};
  for (int j = 0; j < 15; ++j)
    EXPECT_EQ(getWord(names, 50 + j), entryWords[j]) << "word " << 50 + j;
  EXPECT_TRUE(rig.validate().valid) << rig.validate().fault;
}

TEST(XrefWriterFile, NumbersOnlyGiveAnEmptyNameSection) {
  WriterRig rig;
  rig.line(10, {});
  rig.line(20, {});
  rig.flush(true);
  Record h = rig.record(1);
  EXPECT_EQ(getInt16At(h, kStatementCountByte), 2);
  // An empty section is expressed as a start one past its end: it begins at word 1 of record 6
  // while the end record is 5.
  EXPECT_EQ(getInt16At(h, kNameStartRecordByte), 6);
  EXPECT_EQ(getInt16At(h, kNameStartWordByte), 1);
  EXPECT_EQ(getInt16At(h, kNameEndRecordByte), 5);
  EXPECT_EQ(headerKind(h), HeaderKind::Complete);
  Record items = rig.record(2);
  EXPECT_EQ(getStatementItem(items, 1), (StatementItem{biased(10), kDefinitionMarker}));
  EXPECT_EQ(getStatementItem(items, 2), (StatementItem{biased(20), kDefinitionMarker}));
  EXPECT_EQ(text(items, 9, 120), std::string(120, ' '));
  EXPECT_TRUE(rig.validate().valid) << rig.validate().fault;
  EXPECT_TRUE(rig.entries().empty());
}

TEST(XrefWriterFile, EmptyProgramStillGetsACompleteHeader) {
  WriterRig rig;
  rig.flush(true);
  Record h = rig.record(1);
  EXPECT_EQ(headerKind(h), HeaderKind::Complete);
  EXPECT_EQ(getInt16At(h, kStatementCountByte), 0);
  EXPECT_EQ(getInt16At(h, kNameStartRecordByte), 5);
  EXPECT_EQ(getInt16At(h, kNameEndRecordByte), 4);
  EXPECT_TRUE(rig.validate().valid) << rig.validate().fault;
}

TEST(XrefWriterFile, StatementCountThatFillsWholeRecords) {
  // An item takes 4 bytes and a record 128, so 32 items fill one record exactly. These counts
  // would expose a writer that rounds up wrongly and leaves a blank record or drops the last item.
  for (int lines : {32, 64}) {
    WriterRig rig;
    for (int i = 1; i <= lines; ++i) rig.line(10 * i, {});
    rig.flush(true);
    EXPECT_EQ(getInt16At(rig.record(1), kStatementCountByte), lines);
    Record last = rig.record(1 + lines / 32);
    EXPECT_EQ(getStatementItem(last, 32), (StatementItem{biased(10 * lines), kDefinitionMarker}))
        << "the last item fills the record to its last byte";
    EXPECT_EQ(getInt16At(rig.record(1), kNameStartRecordByte), 3 + lines / 32 + 1 + 1);
    EXPECT_TRUE(rig.validate().valid) << rig.validate().fault;
    EXPECT_EQ(rig.items().size(), static_cast<size_t>(lines));
  }
}

TEST(XrefWriterFile, EntryLongerThanARecordCrossesTheBoundary) {
  WriterRig rig;
  std::vector<int16_t> refs;
  for (int i = 1; i <= 70; ++i) {
    rig.line(i, {"COUNT%", "B "});
    refs.push_back(biased(i));
  }
  rig.flush(true);
  EXPECT_TRUE(rig.validate().valid) << rig.validate().fault;
  auto entries = rig.entries();
  // Entries are in name order, not in the order of recording, so "B " comes first although COUNT%
  // is recorded ahead of it on each line.
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[1].name, "COUNT%");
  EXPECT_EQ(entries[1].type, kTypeInteger);
  EXPECT_EQ(entries[1].references, refs);
  EXPECT_EQ(entries[1].lengthWords(), 4 + 3 + 70 + 1) << "78 words: more than one record";
  // 76 + 78 = 154 words need three records of 64, which leaves 38 filler words in the first of
  // them.
  Record h = rig.record(1);
  EXPECT_EQ(getInt16At(h, kNameEndRecordByte) - getInt16At(h, kNameStartRecordByte), 2)
      << "two entries of 76 and 78 words span three records";
}

// --- type codes, dimension texts, placement --------------------------------------

TEST(XrefWriterTypes, FirstRuleThatAppliesGivesTheCode) {
  std::array<int, 26> letters{};
  letters['I' - 'A'] = kTypeInteger;
  letters['S' - 'A'] = kTypeString;
  auto reserved = [](const std::string& n) { return n == "PRINT " || n == "GOTO"; };
  struct Case {
    std::string name;
    bool declared;
    int code;
  };
  const Case cases[] = {
      {"  #1", true, 6},   {"  \"LPT1:\" ", false, 6},
      {"PRINT ", true, 5}, {"GOTO", false, 5},
      {"N%", true, 1},     {"X!", true, 2},
      {"D#", false, 3},    {"A$", false, 4},
      {"X1$ ", false, 4},  {"N%()", false, 1},
      {"A$() ", false, 4}, {"D#()", true, 3},
      {"IX", false, 2},    {"IX", true, 1},
      {"SX() ", true, 4},  {"AB", true, 2},
      {"I$", true, 4},     {"I() ", true, 1},
      {"\xC4X", true, 2},  {") ", true, 2},
      {"%)", true, 2},
  };
  for (const Case& c : cases)
    EXPECT_EQ(entryTypeCode(c.name, letters, c.declared, reserved), c.code) << c.name;
}

TEST(XrefWriterTypes, DimensionEntriesOnlyForArrayNames) {
  struct Case {
    std::string name;
    bool dimension;
    std::string text;
  };
  // A dimension entry starts with a capital letter and has a subscript list after "()", with or
  // without a blank between. The blank belongs to the padded array name "A() ", so it is not part
  // of the text, while a blank after the list is kept. Quoted names, names with two leading blanks
  // and names in lower case do not qualify.
  const Case cases[] = {
      {"A() (10,20) ", true, "(10,20) "},
      {"A() (10)", true, "(10)"},
      {"AB()(5) ", true, "(5) "},
      {"A() ", false, ""},
      {"A()", false, ""},
      {"AB()", false, ""},
      {"A()X", false, ""},  // no subscript list after the "()"
      {"  \"X()(AB)\" ", false, ""},
      {"  A()(BC)", false, ""},
      {"\"A()BC\"", false, ""},
      {"a() (1)", false, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(isDimensionEntry(c.name), c.dimension) << c.name;
    EXPECT_EQ(dimensionText(c.name), c.text) << c.name;
  }
}

TEST(XrefWriterPlacement, EndRecordOfTheNewNameSection) {
  struct Case {
    long sp, n1, n3, n2, t, e;
  };
  // The expected end is the old end record, or 3 for a new file, plus one record per 32 items
  // begun, plus the records for 10 * n3 + 2 * n2 + t bytes of entries. With no entries at all, one
  // record is still added. The first case gives 20 + 4 + 6 = 30 bytes, so 3 + 1 + 1 = 5; raising t
  // from 116 to 117 passes 128 bytes and costs another record.
  const Case cases[] = {
      {0, 3, 2, 2, 6, 5},                         // the two-line program
      {0, 2, 0, 0, 0, 5},                         // numbers only: one more record
      {0, 0, 0, 0, 0, 4},                         // nothing at all
      {0, 33, 0, 0, 0, 6},                        // two statement records
      {0, 0, 1, 1, 116, 4},                       // exactly one record of entries (10 + 2 + 116)
      {0, 0, 1, 1, 117, 5}, {9, 1, 1, 1, 2, 11},  // later flush: from the old end record
      {9, 0, 0, 0, 0, 10},  {9, 0, 1, 0, 4, 10},  // only a name without references: no extra record
  };
  for (const Case& c : cases) {
    WriterState s;
    s.nameEndRecord = c.sp;
    EXPECT_EQ(namePlacement(s, c.n1, c.n3, c.n2, c.t), c.e) << c.sp << " " << c.n1 << " " << c.t;
  }
}

// --- several batches ----------------------------------------------------------------

TEST(XrefWriterBatches, VariableInTwoBatchesHasOneEntryWithTheFirstTypeCode) {
  WriterRig rig;
  // Set by hand because the rig only records names and does not interpret the DEFINT. flush(false)
  // clears both fields, so X would get code 2 in the second batch if the merge did not keep the
  // code of the existing entry.
  rig.typeDeclarationSeen = true;
  rig.letterTypes['X' - 'A'] = kTypeInteger;
  rig.line(10, {"DEFINT", "X "});
  rig.line(20, {"X ", "Y "});
  rig.flush(false);
  rig.line(30, {"X "});  // no DEFINT in this batch: would be single precision
  rig.line(40, {"X ", "Z "});
  rig.flush(true);
  EXPECT_TRUE(rig.validate().valid) << rig.validate().fault;
  auto entries = rig.entries();
  const NameEntry* x = findEntry(entries, "X ");
  ASSERT_NE(x, nullptr);
  EXPECT_EQ(x->type, kTypeInteger);
  EXPECT_EQ(x->references, (std::vector<int16_t>{biased(10), biased(20), biased(30), biased(40)}));
  ASSERT_NE(findEntry(entries, "Z "), nullptr);
  EXPECT_EQ(findEntry(entries, "Z ")->type, kTypeSingle);
  EXPECT_EQ(findEntry(entries, "Y ")->type, kTypeSingle) << "no letter type declared for Y";
}

TEST(XrefWriterBatches, DimensionTextsFoldIntoTheArrayEntry) {
  struct Case {
    bool twoBatches;
    std::string dimension;
  };
  // Across batches the new text is appended, which gives "(10)(5) ". Within one batch the pieces
  // follow the descending order of their names, and "A() (5) " sorts above "A() (10)" because '5'
  // is greater than '1'.
  for (const Case& c : {Case{true, "(10)(5) "}, Case{false, "(5) (10)"}}) {
    WriterRig rig;
    rig.line(10, {"DIM ", "A() ", "A() (10)"});
    if (c.twoBatches) rig.flush(false);
    rig.line(20, {"DIM ", "A() ", "A() (5) "});
    rig.flush(true);
    EXPECT_TRUE(rig.validate().valid) << rig.validate().fault;
    auto entries = rig.entries();
    ASSERT_EQ(entries.size(), 2u) << "the dimension entries write no entries of their own";
    EXPECT_EQ(entries[0].name, "A() ");
    EXPECT_EQ(entries[0].dimension, c.dimension);
    EXPECT_EQ(entries[0].references, (std::vector<int16_t>{biased(10), biased(20)}));
  }
}

// A file name such as "X()(AB)" holds "()" with bytes after it; it is an
// entry of its own, not a dimension text for a neighbouring name.
TEST(XrefWriterBatches, FileNamesWithParenthesesKeepTheirEntries) {
  WriterRig rig;
  rig.line(10, {"OPEN", "  \"X()(AB)\" ", "  #1"});
  rig.line(20, {"  \"A()BC\" ", "A() "});
  rig.flush(true);
  EXPECT_TRUE(rig.validate().valid) << rig.validate().fault;
  auto entries = rig.entries();
  ASSERT_EQ(entries.size(), 5u);
  for (const NameEntry& e : entries) EXPECT_EQ(e.dimension, "") << e.name;
  ASSERT_NE(findEntry(entries, "  \"X()(AB)\" "), nullptr);
  EXPECT_EQ(findEntry(entries, "  \"X()(AB)\" ")->type, kTypeIoItem);
}

// A reference without a name (the store found no slot for it) writes no
// entry instead of one with an empty name.
TEST(XrefWriterBatches, ReferenceWithoutANameWritesNoEntry) {
  WriterRig rig;
  rig.line(10, {"A "});
  // Slot 0 refers to no name. The count is kept apart from the vector, so both must be advanced
  // for the writer to see this reference.
  rig.store.nameReferences.push_back({biased(10), 0});
  ++rig.store.nameReferenceCount;
  rig.line(20, {"B "});
  rig.flush(true);
  EXPECT_TRUE(rig.validate().valid) << rig.validate().fault;
  auto entries = rig.entries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].name, "A ");
  EXPECT_EQ(entries[1].name, "B ");
}

TEST(XrefWriterBatches, UsingKeptOnlyByThePrintHashUsingRuleWritesNoEntry) {
  WriterRig rig;
  // The combined word has to be in the reserved set, or its entry would not get the reserved-word
  // code checked at the end. The two lines differ in what stands between PRINT# and USING, and the
  // two flushes make the merge handle the combined name as well.
  rig.reserved.insert("PRINT# USING");
  rig.line(10, {"PRINT#", "  #1", "USING "});
  rig.flush(false);
  rig.line(20, {"PRINT#", "N ", "USING "});
  rig.flush(true);
  EXPECT_TRUE(rig.validate().valid) << rig.validate().fault;
  auto entries = rig.entries();
  EXPECT_EQ(findEntry(entries, "USING "), nullptr);
  EXPECT_EQ(findEntry(entries, "PRINT#"), nullptr);
  ASSERT_NE(findEntry(entries, "PRINT# USING"), nullptr);
  EXPECT_EQ(findEntry(entries, "PRINT# USING")->references,
            (std::vector<int16_t>{biased(10), biased(20)}));
  EXPECT_EQ(findEntry(entries, "PRINT# USING")->type, kTypeReservedWord);
}

TEST(XrefWriterBatches, BatchWithoutNamesMovesTheOldSectionUnchanged) {
  WriterRig rig;
  for (int i = 1; i <= 50; ++i) rig.line(i, {"A ", "LONGNAME", "PRINT "});
  rig.flush(false);
  // Both values must be taken now, because the next flush moves the section and updates the state.
  long oldEnd = rig.state.nameEndRecord;
  std::string before = sectionBytes(rig);
  for (int i = 51; i <= 120; ++i) rig.line(i, {});
  rig.flush(true);
  EXPECT_EQ(rig.state.nameEndRecord, oldEnd + 3 + 1) << "70 items: 3 records, and one more";
  // The section moves by whole records, so its start word and its contents stay as they were and
  // can be compared byte for byte.
  EXPECT_EQ(sectionBytes(rig), before);
  EXPECT_TRUE(rig.validate().valid) << rig.validate().fault;
  auto entries = rig.entries();
  ASSERT_EQ(entries.size(), 3u);
  for (const NameEntry& e : entries) EXPECT_EQ(e.references.size(), 50u) << e.name;
}

// A plain in-memory count of the same program: every name's statements in
// order, every statement item.
struct PlainCount {
  std::map<std::string, std::vector<int16_t>> names;
  std::vector<StatementItem> items;
};

// Sizes chosen so that one store limit is reached, named by what. A nameLength of 2 cuts generated
// names short and so makes many ids share a name; 6 and 120 keep them distinct.
struct Program {
  const char* what;
  int lines;
  int namesPerLine;
  int refsPerLine;
  int distinctNames;
  int nameLength;
};

// Generates lines whose names come from a pool, records them through the
// rig with the batch rule, and counts them plainly at the same time.
PlainCount runProgram(WriterRig& rig, const Program& p, std::set<std::string>& reasons) {
  PlainCount plain;
  // The seed depends only on the program, and mt19937 is defined to give the same sequence
  // everywhere. Taking remainders rather than using a standard distribution keeps the generated
  // lines the same across library implementations.
  std::mt19937 rng(static_cast<unsigned>(p.lines * 31 + p.namesPerLine));
  for (int i = 1; i <= p.lines; ++i) {
    long number = i;
    std::vector<std::string> names;
    std::vector<long> refs;
    for (int k = 0; k < p.namesPerLine; ++k) {
      int id = static_cast<int>(rng() % static_cast<unsigned>(p.distinctNames));
      std::string name = "V" + std::to_string(id);
      // Resizing cuts or pads with 'Q': at length 2 the id 17 becomes "V1", at length 6 it becomes
      // "V17QQQ". Multiples of 11 turn into input/output items and multiples of 13 into "PRINT ",
      // which wins for ids such as 143 that are both. The blank is added last because the
      // replacements can have odd length, as "  #11" does.
      name.resize(static_cast<size_t>(p.nameLength), 'Q');
      if (id % 11 == 0) name = "  #" + std::to_string(id);
      if (id % 13 == 0) name = "PRINT ";
      if (name.size() % 2) name += ' ';
      names.push_back(name);
      // A name drawn twice on a line is counted twice, so the comparison also requires the writer
      // to keep one reference per occurrence.
      plain.names[name].push_back(biased(number));
    }
    for (int k = 0; k < p.refsPerLine; ++k) {
      long target = static_cast<long>(rng() % 70000);
      refs.push_back(target);
      // Targets run up to 69999. The largest line number is 65529, stored as 32762, and anything
      // above it is expected as kInvalidTarget; the rig is given the raw number.
      plain.items.push_back({target > 65529 ? kInvalidTarget : biased(target), biased(number)});
    }
    plain.items.push_back({biased(number), kDefinitionMarker});
    rig.line(number, names, refs);
    // Leaves before the full check, so the last line always goes into the final flush instead of
    // being flushed early and followed by an empty batch.
    if (i == p.lines) break;
    if (rig.store.isFull()) {
      // The limits are looked at before flush(false), which clears the store. More than one can
      // hold at the same time, hence separate tests and no else.
      const ReferenceStore& s = rig.store;
      if (s.statementReferenceCount >= kStatementReferenceThreshold) reasons.insert("statements");
      if (s.nameReferenceCount >= kNameReferenceThreshold) reasons.insert("name references");
      if (s.nameCount >= kNameCountThreshold) reasons.insert("names");
      if (s.freeNameText() <= kNameTextReserve) reasons.insert("name text");
      rig.flush(false);
    }
  }
  rig.flush(true);
  // Brings the plain items into file order, by target and then by source, so the two lists can be
  // compared directly.
  std::sort(plain.items.begin(), plain.items.end(),
            [](const StatementItem& a, const StatementItem& b) {
              return a.target != b.target ? a.target < b.target : a.source < b.source;
            });
  return plain;
}

TEST(XrefWriterBatches, LongProgramsAgreeWithAPlainCountOnEveryThreshold) {
  const Program programs[] = {
      {"statement references", 1500, 1, 6, 40, 2},
      {"name references", 2000, 9, 0, 60, 2},
      {"name count", 3000, 2, 1, 3000, 6},
      {"name text", 1200, 2, 0, 3000, 120},
  };
  std::set<std::string> reasons;
  for (const Program& p : programs) {
    WriterRig rig;
    PlainCount plain = runProgram(rig, p, reasons);
    // More than two flushes means at least two intermediate ones, so content that was already
    // merged once is merged again.
    EXPECT_GT(rig.flushes, 2) << p.what;
    XrefValidation v = rig.validate();
    ASSERT_TRUE(v.valid) << p.what << ": " << v.fault;
    EXPECT_EQ(rig.items(), plain.items) << p.what;
    auto entries = rig.entries();
    ASSERT_EQ(entries.size(), plain.names.size()) << p.what;
    for (const NameEntry& e : entries) {
      auto it = plain.names.find(e.name);
      ASSERT_NE(it, plain.names.end()) << p.what << ": " << e.name;
      EXPECT_EQ(e.references, it->second) << p.what << ": " << e.name;
    }
  }
  // Guards the test itself: if a change of the limits or of the generator left one threshold
  // unreached, the comparisons above would still pass without covering it.
  EXPECT_EQ(reasons,
            (std::set<std::string>{"statements", "name references", "names", "name text"}));
}

// Arrays dimensioned again and again over many batches, among scalars of
// the same letters and input/output items: every array's entry carries the
// dimension texts of all batches in batch order (within a batch, the
// distinct pieces in descending order of their dimension entries' names),
// no dimension entry writes an entry of its own, and the references agree
// with a plain count.
TEST(XrefWriterBatches, DimensionTextsOverManyBatchesAgreeWithAPlainCount) {
  WriterRig rig;
  std::mt19937 rng(7);
  const std::vector<std::string> arrays = {"A() ", "A$()", "B1()", "C() ", "ZZ()"};
  const std::vector<std::string> others = {"A ", "A$", "B1", "C ", "ZZ", "  \"A()(B)\"", "  AS"};
  std::map<std::string, std::vector<int16_t>> refs;
  std::map<std::string, std::string> dimensions;
  // A set with descending order mirrors the rule within a batch: repeated pieces collapse to one
  // and "(5) " comes before "(10)". Pieces of one array share the same name prefix, so ordering
  // the pieces is the same as ordering the full names.
  std::map<std::string, std::set<std::string, std::greater<>>> batchPieces;
  // Has to run once per flush, before the next line is recorded. A piece seen in two batches is
  // then appended twice, as the writer does.
  auto closeBatch = [&] {
    for (auto& [array, pieces] : batchPieces)
      for (const std::string& p : pieces) dimensions[array] += p;
    batchPieces.clear();
  };
  const int lines = 4200;
  for (int i = 1; i <= lines; ++i) {
    std::vector<std::string> names;
    for (int k = 0; k < 3; ++k) {
      const std::string& n = others[rng() % others.size()];
      names.push_back(n);
      refs[n].push_back(biased(i));
    }
    if (rng() % 3 == 0) {
      const std::string& array = arrays[rng() % arrays.size()];
      std::string piece = "(" + std::to_string(rng() % 40) + ")";
      if (piece.size() % 2) piece += ' ';
      names.push_back("DIM ");
      refs["DIM "].push_back(biased(i));
      names.push_back(array);
      refs[array].push_back(biased(i));
      // The dimension entry is recorded but deliberately not added to refs, since it must not show
      // up as an entry or as a reference.
      names.push_back(array + piece);
      batchPieces[array].insert(piece);
    }
    rig.line(i, names);
    if (i < lines && rig.store.isFull()) {
      rig.flush(false);
      closeBatch();
    }
  }
  rig.flush(true);
  closeBatch();
  ASSERT_GT(rig.flushes, 2);
  XrefValidation v = rig.validate();
  ASSERT_TRUE(v.valid) << v.fault;
  auto entries = rig.entries();
  ASSERT_EQ(entries.size(), refs.size());
  for (const NameEntry& e : entries) {
    ASSERT_EQ(refs.count(e.name), 1u) << e.name;
    EXPECT_EQ(e.references, refs[e.name]) << e.name;
    // For a name without dimensions the lookup creates an empty string, so scalars, file names and
    // reserved words are required to have no text.
    EXPECT_EQ(e.dimension, dimensions[e.name]) << e.name;
  }
}

// --- the file around the content ---------------------------------------------------

TEST(XrefWriterReplace, LongerOldFileKeepsItsBytesAfterTheContent) {
  WriterRig rig;
  std::string old(20 * kRecordSize, '\xEE');
  // The old bytes form no header. The fresh writer state, with end record 0, decides that there is
  // nothing to merge, and the new content takes the first five records.
  rig.memory.setFile(kFile, old);
  rig.line(10, {"A "});
  rig.line(20, {"GOTO"}, {10});
  rig.flush(true);
  std::string now = rig.bytes();
  ASSERT_EQ(now.size(), old.size()) << "never shortened";
  EXPECT_EQ(now.substr(5 * kRecordSize), old.substr(5 * kRecordSize));
  EXPECT_TRUE(rig.validate().valid) << rig.validate().fault;
}

TEST(XrefWriterReplace, F10InTheFirstFlushBeforeAnyWriteLeavesTheOldFile) {
  // The first checkpoint comes with the sorting progress, ahead of the incomplete header, so at
  // this point the old file has not been touched.
  WriterRig rig(1);
  std::string old(8 * kRecordSize, '\x11');
  rig.memory.setFile(kFile, old);
  rig.line(10, {"A "});
  EXPECT_THROW(rig.flush(true), F10Pressed);
  EXPECT_EQ(rig.bytes(), old);
}

TEST(XrefWriterReplace, F10AfterTheFirstFlushLeavesTheIncompleteMark) {
  for (int look : {1, 3, 6, 9, 12}) {
    // The first flush looks at the keyboard 7 times: four progress lines,
    // the header, one name record and one statement record.
    WriterRig rig(7 + look);
    rig.line(1, {"A "});
    rig.flush(false);
    // Enough lines for the second flush to reach its twelfth checkpoint. With a shorter batch it
    // could finish first and the expected throw would not come.
    for (int i = 2; i <= 60; ++i) rig.line(i, {"A ", "B "}, {i});
    EXPECT_THROW(rig.flush(true), F10Pressed) << look;
    EXPECT_EQ(headerKind(rig.record(1)), HeaderKind::Incomplete) << look;
  }
}

TEST(XrefWriterFaults, DiskFullDuringAFlushKeepsTheIncompleteMark) {
  struct Case {
    const char* what;
    DiskOperation op;
    int skip;
    int error;
  };
  // skip is the number of matching operations let through before the error. One write passes the
  // incomplete header and hits the first section record; one sync passes the one after that header
  // and fails the one ahead of the complete header.
  const Case cases[] = {
      {"first section record", DiskOperation::WriteRecord, 1, err::kDiskFull},
      {"later section record", DiskOperation::WriteRecord, 3, err::kDiskFull},
      {"sync before the complete header", DiskOperation::Sync, 1, err::kDiskFull},
      {"write-protected", DiskOperation::WriteRecord, 2, err::kDiskWriteProtected},
  };
  for (const Case& c : cases) {
    WriterRig rig;
    for (int i = 1; i <= 100; ++i) rig.line(i, {"A ", "NAME" + std::to_string(i)}, {i});
    rig.failing.addRule({c.op, kFile, c.error, c.skip});
    try {
      rig.flush(true);
      ADD_FAILURE() << c.what << ": no error";
    } catch (const BasicError& e) {
      EXPECT_EQ(e.number(), c.error) << c.what;
    }
    EXPECT_EQ(headerKind(rig.record(1)), HeaderKind::Incomplete) << c.what;
  }
}

TEST(XrefWriterFaults, DurabilityOrderOfHeaderAndSections) {
  WriterRig rig;
  rig.open();
  // Drops the events of opening, so that the first one kept is the writer's own.
  rig.memory.clearEvents();
  for (int i = 1; i <= 40; ++i) rig.line(i, {"A "}, {i});
  rig.flush(false);
  rig.line(50, {"B "});
  rig.flush(true);
  std::vector<DiskEvent> ev;
  // Other events are left out because the checks below rely on positions from both ends of the
  // list.
  for (const DiskEvent& e : rig.memory.events())
    if (e.kind == DiskEventKind::WriteRecord || e.kind == DiskEventKind::Sync) ev.push_back(e);
  ASSERT_GE(ev.size(), 6u);
  EXPECT_EQ(ev[0].kind, DiskEventKind::WriteRecord);
  EXPECT_EQ(ev[0].record, 1);
  EXPECT_EQ(ev[1].kind, DiskEventKind::Sync) << "the incomplete header is on the disk first";
  size_t n = ev.size();
  EXPECT_EQ(ev[n - 3].kind, DiskEventKind::Sync) << "every section record before the header";
  EXPECT_EQ(ev[n - 2].kind, DiskEventKind::WriteRecord);
  EXPECT_EQ(ev[n - 2].record, 1);
  EXPECT_EQ(ev[n - 1].kind, DiskEventKind::Sync);
  int headerWrites = 0;
  for (const DiskEvent& e : ev)
    headerWrites += e.kind == DiskEventKind::WriteRecord && e.record == 1;
  EXPECT_EQ(headerWrites, 2) << "the incomplete header once per run, the complete one once";
}

TEST(XrefWriterLimits, TooLargeForSixteenBitFieldsStopsBeforeWriting) {
  {
    WriterRig rig;
    // The fields are the item count, then start record, start word and end record of an empty name
    // section. Eight more items make 32760 + 8 = 32768, one too many, while the new end record,
    // 32761 + 1 + 1 = 32763, would still fit; so only the count can cause the error.
    rig.state = {32760, 32762, 1, 32761};
    for (int i = 1; i <= 8; ++i) rig.line(i, {});
    std::string before = rig.bytes();
    try {
      rig.flush(true);
      ADD_FAILURE() << "more than 32767 statement items accepted";
    } catch (const BasicError& e) {
      EXPECT_EQ(e.number(), kXrefOverflowError);
    }
    EXPECT_EQ(rig.bytes(), before);
  }
  {
    WriterRig rig;
    // Here the count is small, but one item record and one name record after 32766 would end at
    // 32768. The file stays empty because the limit is checked before even the incomplete header
    // is written.
    rig.state = {10, 32767, 1, 32766};
    rig.line(1, {"A "});
    try {
      rig.flush(true);
      ADD_FAILURE() << "a record beyond 32767 accepted";
    } catch (const BasicError& e) {
      EXPECT_EQ(e.number(), kXrefRecordLimitError);
    }
    EXPECT_EQ(rig.bytes(), "");
  }
}

TEST(XrefWriterLimits, EntryBeyond32767WordsIsRefused) {
  WriterRig rig;
  long number = 0;
  bool refused = false;
  for (int batch = 0; batch < 8 && !refused; ++batch) {
    // Records the name alone, without definitions, to grow a single entry. It takes 4 + 1 + n + 1
    // words, so it fits up to n = 32761. Six batches give 31200 references and pass; the seventh
    // reaches 36400 and must be refused.
    for (int i = 0; i < 5200; ++i) rig.store.recordName(++number, "A ");
    try {
      rig.flush(false);
    } catch (const BasicError& e) {
      EXPECT_EQ(e.number(), kXrefOverflowError);
      refused = true;
    }
  }
  EXPECT_TRUE(refused);
  EXPECT_GT(number, 32767 - 6);
  EXPECT_EQ(headerKind(rig.record(1)), HeaderKind::Incomplete);
}

// A length word is a signed 16-bit field: a name or a dimension text of
// 32768 bytes or more would read back as negative. Up to 32766 bytes the
// file is complete and valid; from 32768 on the run stops with overflow
// and the file keeps its incomplete mark.
TEST(XrefWriterLimits, NameOrDimensionTextLongerThanALengthWordIsOverflow) {
  struct Case {
    const char* what;
    std::vector<std::string> names;  // of line 10
    bool fits;
  };
  // textBytes includes the two parentheses but not the "A() " in front of them.
  auto dim = [](size_t textBytes) { return "A() (" + std::string(textBytes - 2, '1') + ")"; };
  // 32768 is the first even length past the signed range. 65536 has sixteen zero low bits, so a
  // check made after narrowing to a word would take it for an empty name.
  const Case cases[] = {
      {"name of 32766 bytes", {std::string(32765, 'A') + " "}, true},
      {"name of 32768 bytes", {std::string(32767, 'A') + " "}, false},
      {"name of 65536 bytes", {std::string(65535, 'A') + " "}, false},
      {"dimension text of 32766 bytes", {"DIM ", "A() ", dim(32766)}, true},
      {"dimension text of 32768 bytes", {"DIM ", "A() ", dim(32768)}, false},
  };
  for (const Case& c : cases) {
    WriterRig rig;
    rig.line(10, c.names);
    rig.line(20, {"GOTO"}, {10});
    if (c.fits) {
      rig.flush(true);
      XrefValidation v = rig.validate();
      EXPECT_TRUE(v.valid) << c.what << ": " << v.fault;
      continue;
    }
    try {
      rig.flush(true);
      ADD_FAILURE() << c.what << ": accepted";
    } catch (const BasicError& e) {
      EXPECT_EQ(e.number(), kXrefOverflowError) << c.what;
    }
    EXPECT_EQ(headerKind(rig.record(1)), HeaderKind::Incomplete) << c.what;
  }
}

// The dimension texts of two batches are joined in one entry: together
// they may pass the length word although each fits.
TEST(XrefWriterLimits, JoinedDimensionTextsLongerThanALengthWordAreOverflow) {
  WriterRig rig;
  std::string half = "A() (" + std::string(20000, '1') + ")";
  rig.line(10, {"DIM ", "A() ", half + " "});
  // Stands outside the try block because the first text, a little over 20000 bytes, must be
  // accepted. The same text in a second batch is appended again and the sum passes 40000; within
  // one batch the repeated piece would have been written once.
  rig.flush(false);
  rig.line(20, {"DIM ", "A() ", half + " "});
  try {
    rig.flush(true);
    ADD_FAILURE() << "accepted";
  } catch (const BasicError& e) {
    EXPECT_EQ(e.number(), kXrefOverflowError);
  }
  EXPECT_EQ(headerKind(rig.record(1)), HeaderKind::Incomplete);
}

// --- what the observer is told -----------------------------------------------------------

TEST(XrefWriterProgress, FourStepsAndTheEndOfEachBatch) {
  WriterRig rig;
  rig.line(10, {"A "});
  rig.flush(false);
  rig.line(20, {"A "});
  rig.flush(true);
  const auto S = FlushStep::Sorting, W = FlushStep::Writing;
  // The second field is false for the first batch and true for the next. The third is set only in
  // the writing steps of the final flush, not in its sorting steps. The fourth is true on the
  // first and last event of each batch.
  EXPECT_EQ(rig.observer.progressEvents, (std::vector<ProgressEvent>{{S, false, false, true},
                                                                     {S, false, false, false},
                                                                     {W, false, false, false},
                                                                     {W, false, false, true},
                                                                     {S, true, false, true},
                                                                     {S, true, false, false},
                                                                     {W, true, true, false},
                                                                     {W, true, true, true}}));
  EXPECT_EQ(rig.observer.batches, 2);
}

TEST(XrefWriterProgress, OnlyTheFinalFlushEndsProcessingAfterTheCompleteHeader) {
  WriterRig rig;
  rig.line(10, {"A "});
  rig.flush(false);
  EXPECT_EQ(rig.observer.endings, 0) << "no end after an intermediate flush";
  rig.line(20, {"A "});
  rig.flush(true);
  EXPECT_EQ(rig.observer.endings, 1);
  EXPECT_EQ(headerKind(rig.record(1)), HeaderKind::Complete) << "the header is written first";
}

}  // namespace
}  // namespace korva
