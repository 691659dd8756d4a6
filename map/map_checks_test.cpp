#include "map/map_checks.h"

#include <gtest/gtest.h>

#include "map/map_reader.h"

namespace korva {
namespace {

const std::string kFixtures = std::string(KORVA_SOURCE_DIR) + "/tests/map/";

// "PROG.BAS:LINE [check]" for each finding of the fixture folder.
std::vector<std::string> findingsOf(const std::string& folder) {
  FolderMap map = readFolderMap({kFixtures + folder}, 2);
  std::vector<std::string> out;
  for (const MapFinding& f : runMapChecks(map)) {
    out.push_back(map.programs[f.program].name + ":" + std::to_string(f.reported.finding.fileLine) +
                  " [" + std::string(f.reported.check->name) + "]");
  }
  return out;
}

struct CheckCase {
  const char* folder;
  std::vector<std::string> findings;  // the near misses of the folder find nothing
};

TEST(MapChecks, EachCheckFindsItsFaultAndNotItsNearMiss) {
  const CheckCase cases[] = {
      // RUN "game" and CHAIN "B:GAME.BAS" find GAME.BAS, RUN "tool.prg" the
      // program with another extension; NOPE is missing and PICTURE.BAS is
      // a memory image.
      {"missing-program", {"MENU.BAS:4 [missing-program]", "MENU.BAS:5 [missing-program]"}},
      // Line 100 is there; the merge's line 40 is the caller's own.
      {"missing-entry-line", {"START.BAS:2 [missing-entry-line]"}},
      // Y is COMMON, Z is assigned before it is read, ALL passes them all.
      {"chain-loses-variable", {"FIRST.BAS:2 [chain-loses-variable]"}},
      // AGREES.BAS lists the same variables in the same order.
      {"common-mismatch", {"HUB.BAS:2 [common-mismatch]", "HUB.BAS:3 [common-mismatch]"}},
      // READER.BAS fields PEOPLE.DAT as WRITER.BAS does, OTHER.BAS not;
      // SHORT.DAT's field is wider than its records (and nothing reads it).
      {"field-mismatch",
       {"OTHER.BAS:2 [field-mismatch]", "WRITER.BAS:4 [written-never-read]",
        "WRITER.BAS:5 [field-mismatch]"}},
      // PRESENT.DAT is in the folder, MADE.DAT and SCREEN.PIC are written by
      // WRITES.BAS, COM1: is a device, a killed file is neither.
      {"data-files", {"READS.BAS:1 [read-never-written]", "WRITES.BAS:2 [written-never-read]"}},
      {"resolve", {}},
  };
  for (const CheckCase& c : cases) EXPECT_EQ(findingsOf(c.folder), c.findings) << c.folder;
}

TEST(MapChecks, FindingsAreWrittenAsCheckWritesThem) {
  FolderMap map = readFolderMap({kFixtures + "missing-entry-line"}, 1);
  std::vector<MapFinding> findings = runMapChecks(map);
  ASSERT_EQ(findings.size(), 1u);
  EXPECT_EQ(formatMapFinding(map, findings[0]),
            kFixtures +
                "missing-entry-line/START.BAS:2:4: error: CHAIN \"PART\",150: PART.BAS has no "
                "line 150 [missing-entry-line]");
  EXPECT_EQ(formatMapSummary(findings), "map: 1 error, 0 warnings, 0 notes");
  EXPECT_TRUE(mapHasError(findings));
}

TEST(MapChecks, ChainLosesOnlyWhatIsReadBeforeItIsAssigned) {
  FolderMap map = readFolderMap({kFixtures + "chain-loses-variable"}, 1);
  std::vector<MapFinding> findings = runMapChecks(map);
  ASSERT_EQ(findings.size(), 1u);
  EXPECT_NE(findings[0].reported.finding.text.find("loses X (line 10)"), std::string::npos)
      << findings[0].reported.finding.text;
  EXPECT_EQ(findings[0].reported.finding.text.find(" Y"), std::string::npos);
  EXPECT_EQ(findings[0].reported.finding.text.find(" Z"), std::string::npos);
}

TEST(MapChecks, EveryCheckHasItsSeverity) {
  std::vector<std::string> names;
  for (const CheckInfo& c : mapChecks())
    names.push_back(std::string(c.name) + ":" + std::string(severityName(c.severity)));
  EXPECT_EQ(names,
            (std::vector<std::string>{"missing-program:error", "missing-entry-line:error",
                                      "chain-loses-variable:warning", "common-mismatch:warning",
                                      "field-mismatch:warning", "read-never-written:warning",
                                      "written-never-read:note"}));
}

}  // namespace
}  // namespace korva
