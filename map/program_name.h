#pragma once
// The file a name given to RUN, CHAIN, OPEN or KILL finds, as the
// interpreter finds it: blanks around it dropped, a drive letter and a
// path prefix set apart, letters in capitals, the name cut to 8
// characters and the extension to 3, ".BAS" added to a program's name
// that has no extension (a trailing "." means none). Devices ("COM1:",
// "SCRN:") and wildcard patterns ("*.*") are told apart from files.
#include <string>
#include <string_view>

namespace korva {

inline constexpr std::string_view kProgramExtension = "BAS";

enum class NameKind { File, Device, Pattern, Empty };

struct FileName {
  NameKind kind = NameKind::Empty;
  char drive = 0;         // capital letter, 0 when none
  std::string directory;  // the path prefix as written, without the last separator
  std::string key;        // "SAMPLES.BAS": the name as the folder is searched for it
};

// A name of a program (RUN, CHAIN, MERGE, LOAD, SAVE): ".BAS" by default.
FileName programFileName(std::string_view written);
// A name of a data file (OPEN, KILL, NAME, BLOAD, BSAVE): no default extension.
FileName dataFileName(std::string_view written);

// The key of a file of the folder, to match the keys above: capitals, 8.3.
std::string folderFileKey(std::string_view fileName);

}  // namespace korva
