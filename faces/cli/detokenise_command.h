#pragma once
// `korvatex detokenise`: the text of a program the interpreter saved in its
// tokenised or protected form, written as its SAVE ,A writes it: the lines
// ended by CR LF and the file by 1Ah.
#include <CLI/CLI.hpp>
#include <string>

#include "faces/cli/command_context.h"

namespace korva {

struct DetokeniseRequest {
  std::string input;
  std::string output;  // -o; empty or "-": standard output
};

void addDetokeniseCommand(CLI::App& app, CommandContext& ctx);

int runDetokenise(const DetokeniseRequest& request, CommandContext& ctx);

}  // namespace korva
