#pragma once
// The platform options both programs take on the command line, and pass on
// to each other when one starts the other:
//   --headless                 key script on stdin, snapshots on stdout
//   --clock "MM-DD-YYYY HH:MM:SS"  fixed date and time (headless only)
//   --printer TARGET           file path (appended) or |command
//   --drive X=DIR              map a drive letter to a directory
//   --headless-carry TEXT      script text the predecessor had in hand
#include <optional>
#include <string>
#include <vector>

namespace korva {

struct DriveMapping {
  char letter;  // capital A to Z
  std::string directory;
};

struct PlatformOptions {
  bool headless = false;
  std::string clock;  // empty: the system clock
  std::string printer = "LPT1.PRN";
  bool printerGiven = false;
  std::vector<DriveMapping> drives;
  std::string carry;
};

struct OptionsResult {
  std::optional<PlatformOptions> options{};
  std::string error{};  // set when the command line is not understood
};

OptionsResult parseOptions(int argc, char** argv);
std::string usageText(const std::string& program);
// The options to pass on to the sibling program (carry not included).
std::vector<std::string> toArguments(const PlatformOptions& options);

}  // namespace korva
