#pragma once
// `korvatex map`: the programs of a folder (or the programs named) read
// at once, with which runs, chains and merges which, what they hand on in
// COMMON and which data files they share; drawn as text, JSON, a Graphviz
// graph, SVG or a folder of pages, and checked across programs with the
// findings in the form of `korvatex check`.
#include <CLI/CLI.hpp>
#include <string>
#include <vector>

#include "faces/cli/command_context.h"

namespace korva {

struct MapRequest {
  std::string format = "text";
  std::string output;
  std::vector<std::string> inputs;
};

void addMapCommand(CLI::App& app, CommandContext& ctx);

int runMap(const MapRequest& request, CommandContext& ctx);

}  // namespace korva
