#include "faces/cli/in_place.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>

#include "faces/cli/output_target.h"

namespace korva {

namespace {

[[noreturn]] void fail(const std::string& path, int e) {
  throw OutputError("cannot write " + path + ": " + std::strerror(e));
}

void syncDirectoryOf(const std::string& path) {
  int fd = ::open(directoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  (void)::fsync(fd);
  ::close(fd);
}

// The highest N of the PROG.BAS.~N~ beside the program, 0 when none.
unsigned highestNumberedBackup(const std::string& program) {
  std::string directory = directoryOf(program);
  std::string prefix = program.substr(program.rfind('/') + 1) + ".~";
  unsigned highest = 0;
  DIR* dir = ::opendir(directory.c_str());
  if (dir == nullptr) return 0;
  while (const dirent* entry = ::readdir(dir)) {
    std::string name = entry->d_name;
    if (name.size() < prefix.size() + 2 || name.compare(0, prefix.size(), prefix) != 0 ||
        name.back() != '~') {
      continue;
    }
    std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - 1);
    if (digits.empty() || digits.size() > 9 ||
        digits.find_first_not_of("0123456789") != std::string::npos)
      continue;
    highest = std::max(highest, static_cast<unsigned>(std::strtoul(digits.c_str(), nullptr, 10)));
  }
  ::closedir(dir);
  return highest;
}

bool noHardLinks(int e) {
  return e == EPERM || e == EXDEV || e == ENOTSUP || e == EMLINK || e == ENOSYS;
}

// Gives the file `file` (the program itself, or a whole copy of it) the
// backup's name without replacing any file: link(2) fails on a name that
// exists. Returns the name, or nothing when the file system makes no
// second names (errno says why). Throws BackupExists and OutputError.
std::optional<std::string> linkAsBackup(const std::string& file, const std::string& program,
                                        BackupStyle style) {
  unsigned n = style == BackupStyle::Numbered ? highestNumberedBackup(program) + 1 : 0;
  for (;;) {
    std::string name =
        style == BackupStyle::Numbered ? numberedBackupName(program, n) : simpleBackupName(program);
    if (::link(file.c_str(), name.c_str()) == 0) return name;
    if (errno == EEXIST && style == BackupStyle::Numbered) {
      ++n;
      continue;
    }
    if (errno == EEXIST) {
      throw BackupExists(name +
                         " exists already and may be the only copy of an older program; "
                         "nothing was written (--backup=numbered keeps both, --force "
                         "replaces it)");
    }
    if (noHardLinks(errno)) return std::nullopt;
    fail(name, errno);
  }
}

// PROG.BAS~ replaced by the program itself under a second name, made at a
// temporary name first; false when the file system makes no second names.
bool replaceBackupByLink(const std::string& program, const std::string& backup,
                         TemporaryFiles* temporaries) {
  std::string directory = directoryOf(backup);
  for (int attempt = 0;; ++attempt) {
    std::string temporary =
        directory + "/.k" + std::to_string(::getpid()) + "-" + std::to_string(attempt) + ".tmp";
    int made = temporaries != nullptr ? temporaries->link(program, temporary)
                                      : ::link(program.c_str(), temporary.c_str());
    if (made != 0 && errno == EEXIST && attempt < 100) continue;
    if (made != 0 && noHardLinks(errno)) return false;
    if (made != 0) fail(backup, errno);
    int renamed = ::rename(temporary.c_str(), backup.c_str());
    int e = errno;
    if (renamed != 0) ::unlink(temporary.c_str());
    if (temporaries != nullptr) temporaries->drop(temporary);
    if (renamed != 0) fail(backup, e);
    return true;
  }
}

// A whole copy of the old program with its date, mode and owner, synced,
// given the backup's name. Returns the name.
std::string copyAsBackup(const std::string& program, std::string_view old,
                         const struct stat& original, BackupStyle style,
                         TemporaryFiles* temporaries) {
  ReplacementFile copy(simpleBackupName(program), temporaries);
  if (!writeAll(copy.descriptor(), old)) fail(copy.target(), errno);
  keepModeAndOwner(copy.descriptor(), original);
  const struct timespec times[2] = {original.st_atim, original.st_mtim};
  (void)::futimens(copy.descriptor(), times);
  if (::fsync(copy.descriptor()) != 0 && errno != EINVAL) fail(copy.target(), errno);
  if (style == BackupStyle::Replace) {
    copy.commit(true);
    return copy.target();
  }
  std::optional<std::string> name = linkAsBackup(copy.temporaryPath(), program, style);
  if (!name) fail(copy.target(), errno);
  return *name;  // the temporary name goes with `copy`
}

// The backup of a program with one name: the program's own file.
std::string backupOfFile(const std::string& program, std::string_view old,
                         const struct stat& original, BackupStyle style,
                         TemporaryFiles* temporaries) {
  if (style == BackupStyle::Replace) {
    std::string backup = simpleBackupName(program);
    if (replaceBackupByLink(program, backup, temporaries)) return backup;
  } else if (std::optional<std::string> name = linkAsBackup(program, program, style)) {
    return *name;
  }
  return copyAsBackup(program, old, original, style, temporaries);
}

// The new program written into the file of several names, from its start.
void writeInto(const std::string& program, std::string_view bytes) {
  int fd = ::open(program.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) fail(program, errno);
  bool written = writeAll(fd, bytes) && ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0 &&
                 (::fsync(fd) == 0 || errno == EINVAL);
  int e = errno;
  ::close(fd);
  if (!written) fail(program, e);
}

}  // namespace

std::string simpleBackupName(const std::string& program) {
  return program + "~";
}

std::string numberedBackupName(const std::string& program, unsigned n) {
  return program + ".~" + std::to_string(n) + "~";
}

std::string programBehindLinks(const std::string& given) {
  return std::filesystem::path(followLinks(given)).lexically_normal().string();
}

InPlaceDone replaceInPlace(const std::string& given, std::string_view old, std::string_view bytes,
                           BackupStyle style, TemporaryFiles* temporaries) {
  InPlaceDone done;
  done.program = programBehindLinks(given);
  done.throughLink = done.program != given;
  struct stat original {};
  if (::stat(done.program.c_str(), &original) != 0) fail(done.program, errno);
  if (original.st_nlink > 1) {
    done.otherNames = static_cast<unsigned>(original.st_nlink - 1);
    done.backup = copyAsBackup(done.program, old, original, style, temporaries);
    syncDirectoryOf(done.backup);
    writeInto(done.program, bytes);
    return done;
  }
  // Made first, so that a directory where nothing can be written is told
  // before any backup exists.
  ReplacementFile replacement(done.program, temporaries);
  done.backup = backupOfFile(done.program, old, original, style, temporaries);
  syncDirectoryOf(done.backup);
  try {
    if (!writeAll(replacement.descriptor(), bytes)) fail(done.program, errno);
    keepModeAndOwner(replacement.descriptor(), original);
    replacement.commit();
  } catch (const OutputError&) {
    // The program is as it was: a backup made now would only stand in the
    // way of the next run.
    if (style != BackupStyle::Replace) ::unlink(done.backup.c_str());
    throw;
  }
  syncDirectoryOf(done.program);
  return done;
}

}  // namespace korva
