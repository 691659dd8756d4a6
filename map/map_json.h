#pragma once
// The map as a versioned JSON document ("korvatex-map", version 1;
// map/korvatex-map.schema.json describes it): the folders, each program
// with what it starts, the files it names, its FIELD layouts and COMMON
// variables, the links between programs, the data files with their uses,
// and the findings. Text of the programs is Unicode.
#include <string>
#include <vector>

#include "map/folder_map.h"
#include "map/map_checks.h"

namespace korva {

inline constexpr const char* kMapJsonFormatName = "korvatex-map";
inline constexpr int kMapJsonFormatVersion = 1;

std::string mapJson(const FolderMap& map, const std::vector<MapFinding>& findings);

// "found", "not-mapped", "not-program", "missing".
std::string_view targetStateName(TargetState state);

}  // namespace korva
