#pragma once
// The map as a folder of pages: index.html with the map's picture (each
// program's node links to its page) and tables of the programs, the data
// files and the findings; and for each program the page `korvatex export
// html` writes, with the name in each RUN and CHAIN linking to the page of
// the program it starts, at the entry line.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "export/html_export.h"
#include "map/folder_map.h"
#include "map/map_checks.h"

namespace korva {

inline constexpr const char* kMapIndexPage = "index.html";

// The file name of a program's page in the folder of pages.
std::string mapPageName(const FolderMap& map, size_t program);

// The links of a program's page to the pages of the programs it starts.
std::vector<HtmlOutsideLink> mapOutsideLinks(const FolderMap& map, size_t program);

// The index page, with the map's picture as SVG (empty for none, with a note).
std::string mapIndexPage(const FolderMap& map, const std::vector<MapFinding>& findings,
                         const std::string& svg, const std::string& note);

// A program's page, read again from its file; empty when it cannot be read.
std::string mapProgramPage(const FolderMap& map, size_t program);

}  // namespace korva
