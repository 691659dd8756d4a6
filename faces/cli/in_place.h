#pragma once
// A program replaced where it is, the old one kept as a backup beside it.
// The backup is made first and whole: the old file itself gets the
// backup's name (a second name for it, so its date, mode and owner stay),
// and only then is the new program renamed over the program's name, with
// the old one's mode, owner and group. A file that has several names (hard
// links) is written into instead, after a copy of it, with its date, mode
// and owner, has become the backup: every name then shows the new program.
// A program reached through a symbolic link is replaced where the link
// leads, and the backup is made beside it.
#include <stdexcept>
#include <string>
#include <string_view>

#include "faces/cli/interruption.h"

namespace korva {

enum class BackupStyle {
  Simple,    // PROG.BAS~, refused when it exists
  Numbered,  // the next free PROG.BAS.~N~, as GNU tools number backups
  Replace,   // PROG.BAS~, replacing one that exists
};

// The backup that would be made exists already: it may be the only copy
// of an older program. what() is the whole message.
struct BackupExists : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct InPlaceDone {
  std::string program;  // the file replaced: the name given, or where its links lead
  std::string backup;   // the old program's name now
  bool throughLink = false;
  unsigned otherNames = 0;  // names of the file besides `program`, which show the new program too
};

// "PROG.BAS~", and "PROG.BAS.~N~" for the numbered style.
std::string simpleBackupName(const std::string& program);
std::string numberedBackupName(const std::string& program, unsigned n);

// The file a program's name leads to: the name itself, or the end of its
// chain of symbolic links (followLinks), without "./" and "dir/..".
std::string programBehindLinks(const std::string& given);

// Replaces the program named `given` (whose bytes are `old`) by `bytes`.
// Throws BackupExists, or OutputError when a file cannot be written; a
// backup newly made is removed again when the program cannot be written.
InPlaceDone replaceInPlace(const std::string& given, std::string_view old, std::string_view bytes,
                           BackupStyle style, TemporaryFiles* temporaries);

}  // namespace korva
