// Damaged and hostile cross-reference files: a generated corpus of mutated
// files runs through the validation and the report. Each must be refused
// with its message or reported in whole pages, never read outside the file.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "faces/lister/lister_test_support.h"

namespace korva {
namespace {

using test::biased;
using test::buildXref;
using test::kDef;
using test::kInvalid;
using test::MutantRun;
using test::reportMutant;
using test::TestEntry;

// A file whose name section spans three records, with an entry that
// crosses a record boundary.
std::string baseFile(test::XrefLayoutValues* layout = nullptr) {
  std::vector<test::TestItem> items;
  for (int i = 1; i <= 40; ++i) items.push_back({biased(10 * i), kDef});
  items.push_back({kInvalid, biased(20)});
  std::vector<int> refs;
  for (int i = 1; i <= 30; ++i) refs.push_back(10 * i);
  std::vector<TestEntry> entries = {{6, "  \"F.DAT\" ", "", {10}},
                                    {4, "A$()", "(10,20) ", {20, 30}},
                                    {2, "BETA", "", refs},
                                    {5, "PRINT ", "", refs},
                                    {1, "Z%", "", {40}}};
  return buildXref(items, entries, "B:PROG.BAS", layout);
}

void expectSound(const MutantRun& run, const std::string& what) {
  EXPECT_FALSE(run.readPastEnd) << what;
  EXPECT_TRUE(run.refused || run.finished) << what;
  if (run.finished) {
    size_t lineEnds = 0;
    for (size_t p = 0; (p = run.printed.find("\r\n", p)) != std::string::npos; p += 2) ++lineEnds;
    EXPECT_EQ(lineEnds % 66, 0u) << what;
  }
}

TEST(ReportRobustness, TheBaseFileIsReported) {
  MutantRun run = reportMutant(baseFile());
  EXPECT_TRUE(run.finished);
  EXPECT_FALSE(run.refused);
  EXPECT_NE(run.printed.find("I/O Related      Reference"), std::string::npos);
}

TEST(ReportRobustness, EveryBitFlipIsRefusedOrReported) {
  std::string base = baseFile();
  for (size_t byte = 0; byte < base.size(); ++byte) {
    for (int bit = 0; bit < 8; bit += (byte < 128 ? 1 : 3)) {
      std::string m = base;
      m[byte] = static_cast<char>(m[byte] ^ (1 << bit));
      expectSound(reportMutant(m),
                  "bit " + std::to_string(bit) + " of byte " + std::to_string(byte));
    }
  }
}

TEST(ReportRobustness, EveryTruncationIsRefusedOrReported) {
  std::string base = baseFile();
  for (size_t size = 0; size < base.size(); size += 7)
    expectSound(reportMutant(base.substr(0, size)), "cut to " + std::to_string(size));
}

struct HeaderWordCase {
  const char* field;
  size_t offset;  // 0-based byte of the word in record 1
};

TEST(ReportRobustness, HeaderWordsPointingAnywhereAreRefused) {
  const HeaderWordCase fields[] = {{"statement count", 64},
                                   {"name start record", 66},
                                   {"name start word", 68},
                                   {"name end record", 70}};
  const int values[] = {-32768, -1, 0, 1, 63, 64, 65, 100, 32767};
  std::string base = baseFile();
  for (const HeaderWordCase& f : fields) {
    for (int v : values) {
      std::string m = base;
      test::putLe16(m, f.offset, v);
      MutantRun run = reportMutant(m);
      expectSound(run, std::string(f.field) + " = " + std::to_string(v));
    }
  }
}

TEST(ReportRobustness, EntryCountsRunningPastTheSectionAreRefused) {
  test::XrefLayoutValues layout;
  std::string base = baseFile(&layout);
  size_t first =
      static_cast<size_t>(128 * (layout.nameStartRecord - 1) + 2 * (layout.nameStartWord - 1));
  const int values[] = {-32768, -2, -1, 0, 1, 3, 32766, 32767};
  for (size_t word = 0; word < 4; ++word) {
    for (int v : values) {
      std::string m = base;
      test::putLe16(m, first + 2 * word, v);
      MutantRun run = reportMutant(m);
      expectSound(run, "word " + std::to_string(word + 1) + " = " + std::to_string(v));
    }
  }
  // The length word of the first entry disagrees with its sizes.
  std::string m = base;
  size_t lengthWord = first + 2 * (4 + 5 + 1);  // n = 10, d = 0, c = 1
  test::putLe16(m, lengthWord, 99);
  EXPECT_TRUE(reportMutant(m).refused);
}

TEST(ReportRobustness, RefusalNamesTheBrokenRule) {
  std::string m = baseFile();
  test::putLe16(m, 70, 32767);  // the name section's end far past the end of the file
  test::ListerHarness h("<F10>");
  h.run.settings.printerReport = 1;
  h.run.paperPromptFlag = false;
  h.useXref(m);
  EXPECT_THROW(runXrefReport(h.run), ReturnToAnalyser);
  EXPECT_EQ(h.printer.output(), "");
  EXPECT_EQ(h.row(2).substr(0, 51), "Cross reference file  PROG.REF  cannot be reported:");
  EXPECT_EQ(h.row(3).substr(0, 50), "the name section runs past the end of the file.   ");
  EXPECT_EQ(h.terminal.beeps(), 1);
}

// The fuzz target's key script takes a report of any file of its size to
// the end: the seed files and the base file are reported in full.
TEST(XrefReportFuzzScript, PagesThroughWholeReports) {
  std::vector<std::string> files = {baseFile()};
  for (const char* seed : {"seed1.ref", "seed2.ref", "seed3.ref"}) {
    std::ifstream in(std::string(KORVA_SOURCE_DIR) + "/faces/lister/fuzz_seeds/" + seed,
                     std::ios::binary);
    files.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  for (const std::string& bytes : files) {
    ASSERT_FALSE(bytes.empty());
    MutantRun run = reportMutant(bytes, test::pagingScript(static_cast<int>(bytes.size() / 4) + 4));
    EXPECT_TRUE(run.finished) << bytes.size() << " bytes";
    EXPECT_FALSE(run.refused);
  }
}

}  // namespace
}  // namespace korva
