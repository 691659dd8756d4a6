#pragma once
// DOS file names as the user types them: an optional drive letter and ":",
// a name of 1 to 8 characters, and an optional "." with an extension of up
// to 3 characters. No directories: a name that passes the check cannot
// name a directory or reach outside the drive's directory.
#include <cstddef>
#include <string>

namespace korva {

// The longest name and extension DOS keeps (8.3).
inline constexpr size_t kDosMaxName = 8;
inline constexpr size_t kDosMaxExtension = 3;

struct DosName {
  char drive = 0;    // capital A to Z; 0 for the default drive
  std::string file;  // the name and extension as typed ("PROG.BAS")
};

// True for a byte that may stand in a name or an extension: every byte
// from 33 to 255 except 127 and "*+,./:;<=>?[\]| (bytes 128-255 are
// allowed, and so are $ % ' - @ ^ _ ` { } ~ ! # & ( )).
bool isDosNameByte(unsigned char c);

// Splits and checks "B:NAME.EXT"; throws BasicError 64 (bad file name) for
// an empty name, "." or "..", more than 8 or 3 characters, more than one
// ".", or a byte that may not stand in a name. A "." with nothing after it
// is dropped, as DOS does ("PROG." is "PROG").
DosName parseDosName(const std::string& text);

// True when the name starts with a drive: any byte, then ":".
bool hasDrivePrefix(const std::string& name);
// The name without its drive ("B:PROG.BAS" gives "PROG.BAS"); a name
// without one is returned as it is.
std::string withoutDrive(const std::string& name);

// Capitals for the letters a to z only; other bytes are unchanged.
std::string dosUpper(const std::string& text);

// Names compared as DOS compares them: a to z equal to A to Z.
bool dosNamesEqual(const std::string& a, const std::string& b);

}  // namespace korva
