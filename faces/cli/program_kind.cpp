/*
 * Judges by its content whether a file named as a program is something else, and words the message
 * for a file that cannot be opened. notAProgram looks at the first bytes and asks
 * isCrossReferenceFile, which validates the whole file, only when they look like text.
 * cannotOpenMessage adds a spelling hint from otherCaseHint when the name was not found.
 */
#include "faces/cli/program_kind.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

#include "faces/cli/output_target.h"
#include "faces/cli/program_input.h"
#include "platform/devices/real_disk.h"
#include "formats/xref/xref_validator.h"

namespace korva {

namespace {

// The first byte of a memory image saved with BSAVE.
constexpr unsigned char kMemoryImageByte = 0xFD;
// The bytes looked at for binary data.
constexpr size_t kLookedAt = 64 * 1024;

// The file's first bytes; empty when it is not a regular file or cannot be read.
std::string firstBytes(const std::string& path) {
  // O_NONBLOCK keeps the open from waiting on a named pipe without a writer; the regular file test
  // below then turns the pipe away.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return {};
  struct stat st {};
  std::string bytes;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    bytes.resize(kLookedAt);
    ssize_t n = ::read(fd, bytes.data(), bytes.size());
    // A failed read returns -1 and ends as an empty string, which notAProgram treats as nothing to
    // object to.
    bytes.resize(n > 0 ? static_cast<size_t>(n) : 0);
  }
  ::close(fd);
  return bytes;
}

std::string lowered(std::string text) {
  // std::tolower is undefined for negative values, which a plain char above 7Fh can be, hence the
  // cast.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

bool isCrossReferenceFile(const std::string& path) {
  if (path == kStandardInput) return false;
  // Only a regular file: a pipe read here would lose the program it brings.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return false;
  }
  std::unique_ptr<RecordFile> file = makeDescriptorRecordFile(fd, true);
  return validateXrefFile(*file).valid;
}

std::optional<std::string> notAProgram(const std::string& path) {
  if (path == kStandardInput) return std::nullopt;
  std::string bytes = firstBytes(path);
  if (bytes.empty()) return std::nullopt;
  auto first = static_cast<unsigned char>(bytes.front());
  std::string kind;
  if (first == kMemoryImageByte) {
    kind = "it is a memory image saved with BSAVE";
  } else if (programForm(bytes) != ProgramForm::Text) {
    // Decided before the search for NUL bytes, since a tokenised program may well contain them.
    return std::nullopt;
  } else if (isCrossReferenceFile(path)) {
    kind = "it is a cross-reference file: use report";
  } else if (bytes.find('\0') != std::string::npos) {
    // A NUL beyond the first 64 KiB is not noticed.
    kind = "it holds binary data";
  } else {
    return std::nullopt;
  }
  return path + " is not a BASIC program (" + kind + ")";
}

std::string otherCaseHint(const std::string& path) {
  if (path == kStandardInput) return {};
  std::string directory = directoryOf(path);
  size_t slash = path.rfind('/');
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  DIR* dir = ::opendir(directory.c_str());
  // The base is empty when the path ends in a slash.
  if (dir == nullptr || base.empty()) {
    if (dir != nullptr) ::closedir(dir);
    return {};
  }
  std::string wanted = lowered(base);
  std::vector<std::string> found;
  while (const dirent* entry = ::readdir(dir)) {
    if (lowered(entry->d_name) == wanted) found.emplace_back(entry->d_name);
  }
  ::closedir(dir);
  // With both King.bas and KING.BAS present there is no telling which was meant, so no hint is
  // given.
  if (found.size() != 1) return {};
  // Keeps the directory as it was typed: old/king.bas leads to old/KING.BAS.
  std::string prefix = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  return "; did you mean " + prefix + found.front() + "?";
}

std::string cannotOpenMessage(const std::string& path, int error) {
  std::string text = path + ": cannot open: " + std::strerror(error);
  return error == ENOENT ? text + otherCaseHint(path) : text;
}

}  // namespace korva
