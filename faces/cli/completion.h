#pragma once
// The shell completions of korvatex, made from its own command line: the
// commands, each command's options, the values an option takes (its
// option text "a|b|c", the names of the checks), and the files each takes
// by their extensions. The build writes them for bash and zsh.
#include <CLI/CLI.hpp>
#include <string>
#include <vector>

namespace korva {

// What may follow an option or stand in a positional's place.
struct CompletionValues {
  std::vector<std::string> words;       // the values, when there is a fixed set
  std::vector<std::string> extensions;  // files of these extensions ("BAS"); any file when
                                        // `files` and empty
  bool files = false;
  bool list = false;  // values separated by commas
};

struct CompletionOption {
  std::vector<std::string> names;  // "-o", "--output"
  std::string description;
  bool takesValue = false;
  CompletionValues values;
};

struct CompletionCommand {
  std::string name;
  std::string description;
  std::vector<CompletionOption> options;
  std::vector<CompletionValues> positionals;  // in order; the last may repeat
};

// The commands of `app` (korvatex's command line) as the completions see
// them; the checks' names for the options that take them.
std::vector<CompletionCommand> completionCommands(const CLI::App& app,
                                                  const std::vector<std::string>& checkNames);

// The completion scripts: for bash's `complete`, and zsh's `#compdef`.
std::string bashCompletion(const std::vector<CompletionCommand>& commands);
std::string zshCompletion(const std::vector<CompletionCommand>& commands);

}  // namespace korva
