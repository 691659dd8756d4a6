#pragma once
// `korvatex tokenise`: a program saved as text written in the interpreter's
// tokenised form, as its SAVE writes it (or, with --protected, as SAVE ,P
// does), its line links counted from the usual program start or another.
#include <CLI/CLI.hpp>
#include <string>

#include "formats/tokenised/tokenised_program.h"
#include "faces/cli/command_context.h"

namespace korva {

struct TokeniseRequest {
  std::string input;
  std::string output;  // -o; empty or "-": standard output
  unsigned start = kUsualProgramStart;
  bool protectedForm = false;
};

void addTokeniseCommand(CLI::App& app, CommandContext& ctx);

int runTokenise(const TokeniseRequest& request, CommandContext& ctx);

// The value of --start: 1 to 4 hexadecimal digits, optionally after 0x or
// before h ("126E", "0x13AD", "12BBh"); none when it is not one.
std::optional<unsigned> parseStartAddress(const std::string& text);

}  // namespace korva
