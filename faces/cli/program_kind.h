#pragma once
// What a file named as a program is when it is none, told before a
// command reads it as one: "KING.REF is not a BASIC program (it is a
// cross-reference file: use report)"; and the name meant when a name is
// not found but a file of that name in another case is.
#include <optional>
#include <string>

namespace korva {

// The refusal for a file that is no BASIC program: a cross-reference
// file (whole and sound), a memory image saved with BSAVE (first byte
// FDh), or binary data (a NUL byte in a file not saved tokenised or
// protected). Nothing for a program, for standard input, and for a file
// that cannot be read (the reading tells why).
std::optional<std::string> notAProgram(const std::string& path);

// The file is a whole and sound cross-reference file, whatever its name.
bool isCrossReferenceFile(const std::string& path);

// For a name that does not exist: "; did you mean KING.BAS?" when its
// directory holds exactly one name equal to it without regard to case;
// empty otherwise.
std::string otherCaseHint(const std::string& path);

// "PATH: cannot open: REASON", with the hint for a name not found.
std::string cannotOpenMessage(const std::string& path, int error);

}  // namespace korva
