#pragma once
// The map as a Graphviz graph: programs as boxes and data files as
// cylinders (a missing program dashed and red), an edge for each start
// labelled with its kind, entry line and ALL, an edge from a program to
// each file it writes and from each file to the programs that read it,
// one cluster per folder and a legend.
#include <functional>
#include <string>

#include "map/folder_map.h"

namespace korva {

struct MapDotOptions {
  // When set, each program's node links to the page it gives (the html map).
  std::function<std::string(size_t program)> programPage;
};

std::string mapDot(const FolderMap& map, const MapDotOptions& options = {});

}  // namespace korva
