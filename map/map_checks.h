#pragma once
// The checks across the programs of a map, in the form of `korvatex check`:
// a program started that is not there, an entry line the chained program
// lacks, a variable a chain loses, COMMON lists that disagree, one data
// file fielded in different layouts, a file read that nothing writes and
// one written that nothing reads. They run over the whole map, so their
// CheckInfo has no function of one program.
#include <string>
#include <vector>

#include "checks/check_registry.h"
#include "map/folder_map.h"

namespace korva {

// Every map check, in a fixed order (all run by default).
const std::vector<CheckInfo>& mapChecks();

struct MapFinding {
  size_t program = 0;  // where it is reported
  ReportedFinding reported;
};

// The findings, sorted by program and place.
std::vector<MapFinding> runMapChecks(const FolderMap& map);

// "DIR/PROG.BAS:12:5: error: TEXT [missing-program]"
std::string formatMapFinding(const FolderMap& map, const MapFinding& finding);

// "map: 2 errors, 1 warning, 0 notes"
std::string formatMapSummary(const std::vector<MapFinding>& findings);

bool mapHasError(const std::vector<MapFinding>& findings);

// The sentence that quotes a start statement: CHAIN "SAMPLES",1000
std::string startText(const ProgramStart& start, const std::string& value);

}  // namespace korva
