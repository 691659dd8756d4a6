/*
 * Turns a typed answer into a complete file name and a set of options. The text is cut at the
 * first slash or backslash, the part after it is searched for digits and letters, and the part
 * before it is capitalised and completed. Options are stored as positions in the typed text, with
 * 0 for a letter not found.
 */
#include "faces/menu/name_rules.h"

#include <algorithm>

namespace korva {

size_t suffixStart(const std::string& typed) {
  return typed.find_first_of("/\\");
}

int optionPosition(const std::string& typed, size_t suffix, char upper) {
  if (suffix == std::string::npos) return 0;
  char lower = static_cast<char>(upper - 'A' + 'a');
  // The whole suffix is searched for the capital before the small letter is tried: in "p/snSn" S
  // gives 5, although an "s" stands at 3.
  for (char wanted : {upper, lower}) {
    size_t at = typed.find(wanted, suffix + 1);
    if (at != std::string::npos) return static_cast<int>(at + 1);
  }
  return 0;
}

std::string takeSourceSuffix(const std::string& typed, SourceOptions& options) {
  // Set before the early return, so an answer without a suffix also puts the level back to 2.
  options.level = 2;
  size_t suffix = suffixStart(typed);
  if (suffix == std::string::npos) return typed;
  std::string rest = typed.substr(suffix + 1);
  if (rest.find('1') != std::string::npos) {
    options.level = 1;
  } else if (rest.find('3') != std::string::npos) {
    options.level = 3;
  }
  options.unnumbered = optionPosition(typed, suffix, 'N');
  options.asStored = optionPosition(typed, suffix, 'S');
  return typed.substr(0, suffix);
}

std::string takeXrefSuffix(const std::string& typed, XrefOptions& options) {
  size_t suffix = suffixStart(typed);
  if (suffix == std::string::npos) return typed;
  options.omitStatements = optionPosition(typed, suffix, 'S');
  options.omitReservedWords = optionPosition(typed, suffix, 'R');
  options.omitVariables = optionPosition(typed, suffix, 'V');
  options.omitIoItems = optionPosition(typed, suffix, 'I');
  return typed.substr(0, suffix);
}

std::string capitals(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  });
  return text;
}

std::string completeName(const std::string& name, const std::string& extension) {
  if (name.find('.') != std::string::npos) return name;
  // The limit of 10 leaves room for a drive letter and colon before eight characters:
  // "B:PROGRAMMERS" becomes "B:PROGRAMM.ERS".
  size_t limit = name.find(':') != std::string::npos ? 10 : 8;
  if (name.size() <= limit) return name + extension;
  return name.substr(0, limit) + "." + name.substr(limit, 3);
}

std::string takeSourceName(const std::string& typed, SourceOptions& options) {
  // The suffix must be taken before the capitals are made, or the preference for capital option
  // letters would be lost.
  return completeName(capitals(takeSourceSuffix(typed, options)), ".BAS");
}

std::string takeXrefName(const std::string& typed, XrefOptions& options) {
  return completeName(capitals(takeXrefSuffix(typed, options)), ".REF");
}

std::string defaultXrefName(const std::string& sourceName) {
  size_t dot = sourceName.find('.');
  if (dot == std::string::npos) return sourceName + ".REF";
  return sourceName.substr(0, dot + 1) + "REF";
}

}  // namespace korva
