/*
 * Damages small cross-reference files built in memory and expects the validator to refuse each
 * one, after checking that well-formed files pass with no fault text. Content goes from an
 * XrefContent through the builder to a byte string; a test patches bytes or words of that string,
 * and validate() reads it back through a memory disk. The word positions in the damage cases hold
 * only for the file that smallProgram() gives.
 */
#include "formats/xref/xref_validator.h"

#include <gtest/gtest.h>

#include <functional>

#include "testing/memory_disk.h"
#include "formats/xref/xref_test_file.h"

namespace korva {
namespace {

using testing::buildXrefFile;
using testing::getRecord;
using testing::setRecord;
using testing::XrefContent;

// Statement numbers are stored biased to fit a signed word: 10 becomes -32757, and 65534 becomes
// 32767.
constexpr int16_t b(long statement) {
  return static_cast<int16_t>(statement - 32767);
}
constexpr int16_t kDef = StatementItem::kDefinitionMarker;

// The disk is declared before the file it opens, so it is destroyed after it.
XrefValidation validate(const std::string& bytes) {
  MemoryDisk disk;
  disk.setFile("X.REF", bytes);
  auto file = disk.openRecordsForReading("X.REF");
  return validateXrefFile(*file);
}

// Builds to five records: header, three items, two blank records, names. The entries fill words 50
// to 64 of record 5: seven words for the first, eight for the second, as GOTO is one word longer.
XrefContent smallProgram() {
  XrefContent c;
  c.items = {{b(10), kDef}, {b(10), b(20)}, {b(20), kDef}};
  c.entries = {{kTypeSingle, "A ", "", {b(10)}}, {kTypeReservedWord, "GOTO", "", {b(20)}}};
  return c;
}

// Records and words both count from 1.
void setWord(std::string& bytes, long record, int word, int16_t value) {
  Record r = getRecord(bytes, record);
  putWord(r, word, value);
  setRecord(bytes, record, r);
}

TEST(XrefValidatorGood, WellFormedFilesPass) {
  XrefContent empty;
  XrefContent full = smallProgram();
  // With the three items before and the one after, this makes 68 items; 32 two-word items fill a
  // record.
  for (long s = 1; s <= 64; ++s) full.items.push_back({b(100 + s), kDef});  // whole records
  full.items.push_back({StatementItem::kInvalidTarget, b(30)});
  // Leading blanks sort below letters, so this entry has to come first.
  full.entries.insert(full.entries.begin(), NameEntry{kTypeIoItem, "  \"X()(AB)\" ", "", {b(40)}});
  // 200 references exceed the 64 words of a record, so this entry must run across records.
  NameEntry many{kTypeInteger, "N%()", "(10)(5) ", std::vector<int16_t>(200, b(50))};
  full.entries.push_back(many);
  for (const XrefContent* c : {&empty, &full}) {
    XrefValidation v = validate(buildXrefFile(*c));
    EXPECT_TRUE(v.valid) << v.fault;
    EXPECT_EQ(v.fault, "");
  }
  XrefValidation v = validate(buildXrefFile(smallProgram()) + "trailing bytes are not content");
  EXPECT_TRUE(v.valid) << v.fault;
}

TEST(XrefValidatorBad, EachBrokenRuleIsNamed) {
  const std::string good = buildXrefFile(smallProgram());
  struct Case {
    const char* what;
    std::function<void(std::string&)> damage;
    const char* expected;
  };
  // The validator names only the first broken rule, so each damage has to leave the rules checked
  // before it intact.
  const Case cases[] = {
      {"header text", [](std::string& f) { f[5] = 'x'; }, "header text"},
      {"incomplete", [](std::string& f) { f[30] = f[31] = 'X'; }, "incomplete"},
      {"date", [](std::string& f) { f[32] = '/'; }, "date"},
      {"time", [](std::string& f) { f[41] = 'a'; }, "time"},
      {"header blanks", [](std::string& f) { f[100] = 0; }, "bytes 73 to 128"},
      {"statement record blanks", [](std::string& f) { f[128 + 20] = 0; },
       "blank after its last item"},
      {"filler", [](std::string& f) { setWord(f, 5, 1, 48); }, "filler"},
      {"item order",
       [](std::string& f) {
         // Exchanges the targets of items 1 and 3, giving targets 20, 10, 10.
         setWord(f, 2, 1, b(20));
         setWord(f, 2, 5, b(10));
       },
       "ascending (target, source)"},
      {"equal targets, sources out of order", [](std::string& f) { setWord(f, 2, 2, b(30)); },
       "ascending (target, source)"},
      {"item target value", [](std::string& f) { setWord(f, 2, 5, 32764); }, "target"},
      {"item source value", [](std::string& f) { setWord(f, 2, 4, 32765); }, "source"},
      {"type 6 without blanks", [](std::string& f) { setWord(f, 5, 50, 6); }, "type code 6"},
      {"type 0", [](std::string& f) { setWord(f, 5, 50, 0); }, "type code is not 1 to 6"},
      {"reference value", [](std::string& f) { setWord(f, 5, 55, -32768); }, "reference"},
      {"length word", [](std::string& f) { setWord(f, 5, 56, 8); }, "length word"},
      {"section starts early",
       [](std::string& f) {
         // Header words 34, 35 and 36 hold the name section's first record, first word and last
         // record.
         setWord(f, 1, 35, 49);  // first word of the name section
         setWord(f, 5, 49, 2);   // a type word where the filler was
       },
       ""},
      {"name section inside statements", [](std::string& f) { setWord(f, 1, 34, 2); },
       "begins inside"},
  };
  for (const Case& c : cases) {
    // Each case starts from a fresh copy, so damage does not add up.
    std::string bytes = good;
    c.damage(bytes);
    XrefValidation v = validate(bytes);
    EXPECT_FALSE(v.valid) << c.what;
    EXPECT_NE(v.fault.find(c.expected), std::string::npos) << c.what << ": " << v.fault;
  }
}

TEST(XrefValidatorBad, NameOrderAndTypeSixForInputOutputItems) {
  struct Case {
    const char* what;
    std::vector<NameEntry> entries;
    const char* expected;
  };
  const Case cases[] = {
      {"descending", {{2, "B ", "", {1}}, {2, "A ", "", {1}}}, "strictly ascending"},
      {"duplicate", {{2, "A ", "", {1}}, {2, "A ", "", {2}}}, "strictly ascending"},
      {"prefix after longer", {{2, "AB", "", {1}}, {2, "A ", "", {1}}}, "strictly ascending"},
      {"io item typed 2", {{2, "  #1", "", {1}}}, "type code 6"},
  };
  for (const Case& c : cases) {
    XrefContent content;
    content.entries = c.entries;
    XrefValidation v = validate(buildXrefFile(content));
    EXPECT_FALSE(v.valid) << c.what;
    EXPECT_NE(v.fault.find(c.expected), std::string::npos) << c.what << ": " << v.fault;
  }
}

TEST(XrefValidatorBad, TooFewRecordsBetweenTheSections) {
  // Drop one of the two blank records between the sections.
  std::string bytes = buildXrefFile(smallProgram());
  // Removes record 3, so the name section moves from record 5 to 4. Without the two header changes
  // below, the header would point past the end.
  bytes.erase(2 * 128, 128);
  setWord(bytes, 1, 34, 4);  // first record of the name section
  setWord(bytes, 1, 36, 4);  // last record of the name section
  XrefValidation v = validate(bytes);
  EXPECT_FALSE(v.valid);
  EXPECT_NE(v.fault.find("fewer than two records"), std::string::npos) << v.fault;
}

TEST(XrefValidatorBad, TruncatedFileIsRefused) {
  std::string bytes = buildXrefFile(smallProgram());
  // Keeps records 1 to 3, while the header still places the names in record 5.
  bytes.resize(3 * 128);
  XrefValidation v = validate(bytes);
  EXPECT_FALSE(v.valid);
  EXPECT_NE(v.fault.find("past the end of the file"), std::string::npos) << v.fault;
}

}  // namespace
}  // namespace korva
