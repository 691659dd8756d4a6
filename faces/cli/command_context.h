#pragma once
// What every command of the command line shares: the exit statuses, the
// streams it reports to and the facts of the environment it runs in, read
// once at start-up so that the commands themselves stay testable.
#include <functional>
#include <optional>
#include <string>

namespace korva {

class TemporaryFiles;

// Exit statuses of the command line.
constexpr int kExitOk = 0;       // every input was handled (diagnostics do not fail a run)
constexpr int kExitFailure = 1;  // a program stopped or was unreadable, or output failed
constexpr int kExitUsage = 2;    // the command line was not understood

constexpr const char* kProgramName = "korvatex";

// The message of a command that ran out of memory (its unfinished outputs
// are removed; it ends with kExitFailure).
constexpr const char* kOutOfMemory = "out of memory";

struct CommandContext {
  // Where messages and diagnostics go (standard error); the whole text of
  // one message at a time.
  std::function<void(const std::string&)> writeError;
  // SOURCE_DATE_EPOCH when it is set.
  std::optional<std::string> sourceDateEpoch;
  // Standard error is a terminal: the progress line may be drawn.
  bool errorIsTerminal = false;
  // Standard output is a terminal whose locale (LC_ALL, LC_CTYPE, LANG)
  // is UTF-8: the PC's characters are shown as UTF-8 there.
  bool outputIsUtf8Terminal = false;
  // Seconds of work before the progress line appears (tests set it to 0).
  double progressDelay = 0.5;
  // Processors of the machine: the default of -j.
  unsigned processors = 1;
  // Where temporary files are registered, to be removed when the program
  // is interrupted; null when nothing watches for interruptions.
  TemporaryFiles* temporaries = nullptr;
  // The command chosen on the command line, set while the arguments are
  // parsed and run once they all have been understood.
  std::function<int()> action;
};

// "korvatex: text" on standard error.
void reportError(const CommandContext& ctx, const std::string& text);

}  // namespace korva
