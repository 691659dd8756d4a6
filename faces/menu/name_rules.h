#pragma once
// The rules for typed file names: the option suffix (a "/" or "\" starts
// it, so a typed name can never name a directory), capitals, completion
// with a default extension, and the default cross-reference name.
#include <string>

#include "faces/menu/cycle_state.h"

namespace korva {

// Index of the suffix character: the earlier of the first "/" and the
// first "\"; std::string::npos when the text has neither.
size_t suffixStart(const std::string& typed);

// Position, counted from 1 in the whole typed text, of the first `upper`
// after the suffix character, else of the first lower-case form, else 0.
int optionPosition(const std::string& typed, size_t suffix, char upper);

// Takes the source name's suffix: the level becomes 2, or 1 or 3 when the
// suffix holds that digit ("1" wins); N and S are found only when there is
// a suffix character, otherwise they stay as they were. Returns the text
// before the suffix character.
std::string takeSourceSuffix(const std::string& typed, SourceOptions& options);

// The same for a cross-reference name with the letters S, R, V and I and no
// digits; without a suffix character the options stay as they were.
std::string takeXrefSuffix(const std::string& typed, XrefOptions& options);

// Every "a" to "z" becomes its capital; all other bytes stay.
std::string capitals(std::string text);

// A name with a "." is used unchanged. Otherwise, up to 8 characters (10
// when the name holds a ":") get the extension appended; a longer name gets
// a "." after the limit and keeps only the next three characters.
std::string completeName(const std::string& name, const std::string& extension);

// The whole rule for an answer: suffix, capitals, completion with ".BAS"
// or ".REF".
std::string takeSourceName(const std::string& typed, SourceOptions& options);
std::string takeXrefName(const std::string& typed, XrefOptions& options);

// The completed source name up to and including its first ".", then "REF".
std::string defaultXrefName(const std::string& sourceName);

}  // namespace korva
