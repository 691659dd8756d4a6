#pragma once
// What every command that writes shares: the rule that its output never
// replaces a program it reads, and the opening of its output with the
// temporary file registered, so that an interruption leaves none behind.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "faces/cli/command_context.h"
#include "faces/cli/output_target.h"
#include "faces/cli/same_file.h"

namespace korva {

// What the refusal advises when nothing better fits.
constexpr const char* kNameAnotherOutput = "name another file with -o";

// "PROGRAM: the output OUTPUT would replace this input; ADVICE".
std::string replacesProgramMessage(const std::string& program, const std::string& output,
                                   const std::string& advice = kNameAnotherOutput);

// The refusal when `output` is one of `programs` (the same file by device
// and inode, or by resolved path); nothing for standard output.
std::optional<std::string> outputReplacingProgram(const std::string& output,
                                                  const FileSet& programs,
                                                  const std::string& advice = kNameAnotherOutput);
std::optional<std::string> outputReplacingProgram(const std::string& output,
                                                  const std::vector<std::string>& programs,
                                                  const std::string& advice = kNameAnotherOutput);

// An empty target or "-" is standard output.
bool isStandardOutput(const std::string& target);

// The command's output, its temporary file registered in ctx.temporaries;
// a device or pipe that exists is written directly. Throws OutputError.
std::unique_ptr<ByteOutput> openCommandOutput(const std::string& target, const CommandContext& ctx);

// Runs the part of a command that writes its output and gives its status:
// an output that cannot be written is told and gives status 1, a closed
// pipe (the reader has seen enough) ends the command with status 0.
int writingOutput(const CommandContext& ctx, const std::function<int()>& write);

}  // namespace korva
