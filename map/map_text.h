#pragma once
// The map as text: per program what it starts (with the entry lines),
// which files it opens, fields, kills and renames, its COMMON variables
// and who starts it; then the data files with their readers and writers;
// then the findings in the form of `korvatex check`.
#include <string>
#include <vector>

#include "map/folder_map.h"
#include "map/map_checks.h"

namespace korva {

std::string mapText(const FolderMap& map, const std::vector<MapFinding>& findings);

// "line 150", or "file line 3" on an unnumbered line.
std::string placeText(const LinkPlace& place);

// What a program's map says of a link's target: "MUSIC.BAS", "MENU.BAS (missing)".
std::string targetText(const FolderMap& map, const MapLink& link);

}  // namespace korva
