#pragma once
// `korvatex list`: the program listing exactly as the printer receives it.
#include <CLI/CLI.hpp>
#include <string>

#include "faces/cli/command_context.h"

namespace korva {

struct ListRequest {
  std::string input;
  std::string output;
  bool numbered = false;  // running line numbers
  bool plain = false;     // lines as they stand
  bool crlf = false;
  std::string charset;  // utf-8, pc, or empty: as the terminal takes it
  std::string clock;
};

void addListCommand(CLI::App& app, CommandContext& ctx);
int runList(const ListRequest& request, CommandContext& ctx);

}  // namespace korva
