/*
 * Turns a command line into PlatformOptions and back into arguments for another program.
 * parseOptions walks the arguments once and returns at the first mistake with only the error set,
 * so a caller gets either options or a message. toArguments writes the same spellings that
 * parseOptions reads.
 */
#include "platform/devices/options.h"

#include <cctype>

namespace korva {

namespace {

bool validClock(const std::string& s) {
  // MM-DD-YYYY HH:MM:SS
  static const char* shape = "99-99-9999 99:99:99";
  // The shape has 19 characters, so this test also keeps shape[i] within bounds in the loop.
  if (s.size() != 19) return false;
  for (size_t i = 0; i < s.size(); ++i) {
    // A 9 in the shape stands for a digit; any other character must match itself.
    if (shape[i] == '9' ? !std::isdigit(static_cast<unsigned char>(s[i])) : s[i] != shape[i])
      return false;
  }
  return true;
}

std::optional<DriveMapping> parseDrive(const std::string& s) {
  // Three characters are the least, as in "B=X", so the directory is never empty.
  if (s.size() < 3 || s[1] != '=' || !std::isalpha(static_cast<unsigned char>(s[0])))
    return std::nullopt;
  return DriveMapping{.letter = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0]))),
                      .directory = s.substr(2)};
}

}  // namespace

OptionsResult parseOptions(int argc, char** argv) {
  PlatformOptions o;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Moves i on to the value, so the loop does not read it as an option; false when the command
    // line ends first.
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--clock") {
      if (!value(v) || !validClock(v)) return {.error = "--clock needs \"MM-DD-YYYY HH:MM:SS\""};
      o.clock = v;
    } else if (a == "--printer") {
      if (!value(v) || v.empty()) return {.error = "--printer needs a file or |command"};
      o.printer = v;
      o.printerGiven = true;
    } else if (a == "--drive") {
      if (!value(v)) return {.error = "--drive needs X=DIR"};
      auto d = parseDrive(v);
      if (!d) return {.error = "--drive needs X=DIR, not " + v};
      o.drives.push_back(*d);
    } else if (a == "--headless-carry") {
      if (!value(v)) return {.error = "--headless-carry needs its text"};
      o.carry = v;
    } else {
      return {.error = "unknown option " + a};
    }
  }
  // Waits until the loop is over so that --clock may come before --headless.
  if (!o.clock.empty() && !o.headless) return {.error = "--clock goes with --headless"};
  return {.options = o};
}

std::string usageText(const std::string& program) {
  return "usage: " + program +
         " [--headless [--clock \"MM-DD-YYYY HH:MM:SS\"]] [--printer FILE|'|COMMAND']"
         " [--drive X=DIR]...\n";
}

std::vector<std::string> toArguments(const PlatformOptions& o) {
  std::vector<std::string> args;
  if (o.headless) args.push_back("--headless");
  if (!o.clock.empty()) {
    args.push_back("--clock");
    args.push_back(o.clock);
  }
  // Tests the flag and not the text, because printer holds a default name even when none was
  // given.
  if (o.printerGiven) {
    args.push_back("--printer");
    args.push_back(o.printer);
  }
  for (const auto& d : o.drives) {
    args.push_back("--drive");
    args.push_back(std::string(1, d.letter) + "=" + d.directory);
  }
  return args;
}

}  // namespace korva
