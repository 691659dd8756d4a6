/*
 * Turns a program name into the form a tags file can carry, or throws when there is none. Both
 * public functions first refuse what breaks either format; the Vim one then refuses mixes that
 * escaping cannot save and brackets the rest.
 */
#include "export/tag_file_name.h"

#include <stdexcept>

namespace korva {

namespace {

// The characters that make Vim expand a name (or that the expansion reads).
constexpr const char* kExpanded = "*?[]{}$~'";

[[noreturn]] void refuse(const char* format, const std::string& name, const char* reason) {
  throw std::invalid_argument(std::string("a ") + format + " file cannot name the program '" +
                              name + "': its name holds " + reason);
}

bool holds(const std::string& name, const char* characters) {
  return name.find_first_of(characters) != std::string::npos;
}

// A name that begins with ~ is read as a home directory.
std::string withoutLeadingTilde(const std::string& name) {
  return !name.empty() && name.front() == '~' ? "./" + name : name;
}

void refuseCommonDangers(const char* format, const std::string& name) {
  if (holds(name, "\t\r\n\x0C")) refuse(format, name, "a tab or a line end");
  if (holds(name, "`")) refuse(format, name, "a backquote, which an editor may run as a command");
}

}  // namespace

std::string vimTagFileName(const std::string& name) {
  refuseCommonDangers("tags", name);
  // A backslash alone is kept as it is; only together with one of kExpanded is it refused.
  if (holds(name, "\\") && holds(name, kExpanded)) {
    refuse("tags", name, "a backslash and a character Vim expands");
  }
  if (holds(name, "{}") && holds(name, "$[")) {
    refuse("tags", name, "a brace and a dollar sign or bracket, which Vim cannot be told to keep");
  }
  std::string out;
  for (char c : withoutLeadingTilde(name)) {
    // A set of one character matches just that character, so B[1] becomes B[[]1]. The closing
    // bracket needs no escape.
    if (c == '$' || c == '[') {
      out += '[';
      out += c;
      out += ']';
    } else {
      out += c;
    }
  }
  return out;
}

std::string etagsFileName(const std::string& name) {
  refuseCommonDangers("TAGS", name);
  return withoutLeadingTilde(name);
}

}  // namespace korva
