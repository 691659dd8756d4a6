/*
 * Writes command output either to standard output or to a temporary file that is renamed over its
 * target. Both ByteOutput classes collect bytes in a buffer and pass them to writeAll; finish()
 * must be called, since their destructors do not flush. FileOutput leaves the file handling to
 * ReplacementFile, which resolves links, creates the temporary file beside the destination and
 * commits or removes it.
 */
#include "faces/cli/output_target.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <random>
#include <vector>

namespace korva {

namespace {

constexpr size_t kOutputBuffer = 64 * 1024;

[[noreturn]] void fail(const std::string& path, int e) {
  throw OutputError("cannot write " + path + ": " + std::strerror(e));
}

std::string randomSuffix() {
  static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::random_device device;
  std::string suffix;
  for (int i = 0; i < 8; ++i) suffix += kDigits[device() % 36];
  return suffix;
}

class StandardOutput : public ByteOutput {
 public:
  void write(std::string_view bytes) override {
    buffer_ += bytes;
    if (buffer_.size() >= kOutputBuffer) flush();
  }
  void finish() override { flush(); }

 private:
  void flush() {
    if (!writeAll(STDOUT_FILENO, buffer_)) {
      // EPIPE arrives here only if SIGPIPE does not end the process first.
      if (errno == EPIPE) throw ClosedPipe{};
      fail("standard output", errno);
    }
    buffer_.clear();
  }
  std::string buffer_;
};

class FileOutput : public ByteOutput {
 public:
  FileOutput(const std::string& target, TemporaryFiles* temporaries) : file_(target, temporaries) {}
  void write(std::string_view bytes) override {
    buffer_ += bytes;
    if (buffer_.size() >= kOutputBuffer) flush();
  }
  void finish() override {
    // The buffered rest must reach the temporary file before commit() closes and renames it.
    flush();
    file_.commit();
  }

 private:
  void flush() {
    if (!writeAll(file_.descriptor(), buffer_)) fail(file_.target(), errno);
    buffer_.clear();
  }
  ReplacementFile file_;
  std::string buffer_;
};

}  // namespace

std::string directoryOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string followLinks(const std::string& path) {
  constexpr int kMostLinks = 40;  // as the system's own lookup allows
  std::string current = path;
  // Up to 40 links are followed; a path that is still a link after that throws. A missing file
  // ends the chain too, which lets a dangling link name a new file.
  for (int hop = 0; hop <= kMostLinks; ++hop) {
    struct stat st {};
    if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
    std::vector<char> buffer(PATH_MAX + 1);
    ssize_t n = ::readlink(current.c_str(), buffer.data(), buffer.size() - 1);
    if (n < 0) return current;
    std::string next(buffer.data(), static_cast<size_t>(n));
    if (next.empty()) return current;
    // A relative link counts from the folder holding the link: "d/LINK" leading to "real/OUT"
    // gives "d/real/OUT".
    current = next.front() == '/' ? next : directoryOf(current) + "/" + next;
  }
  throw OutputError("cannot write " + path + ": " + std::strerror(ELOOP));
}

void keepModeAndOwner(int fd, const struct stat& original) {
  // The owner comes before the mode because changing the owner can clear the set-id bits. If both
  // cannot be set, the group alone is tried; with neither kept, 06755 becomes 0755.
  bool ownerKept = ::fchown(fd, original.st_uid, original.st_gid) == 0;
  bool groupKept = ownerKept || ::fchown(fd, static_cast<uid_t>(-1), original.st_gid) == 0;
  mode_t mode = original.st_mode & 07777;
  if (!ownerKept) mode &= ~static_cast<mode_t>(S_ISUID);
  if (!groupKept) mode &= ~static_cast<mode_t>(S_ISGID);
  (void)::fchmod(fd, mode);
}

std::string temporaryNameFor(const std::string& directory, const std::string& base,
                             const std::string& random) {
  constexpr size_t kLongestName = NAME_MAX;
  const std::string ending = "." + random + ".tmp";
  // With an 8-character random part the ending takes 13 bytes and the leading dot one, so of 255
  // bytes 241 remain for the base.
  size_t room = kLongestName - 1 - ending.size();
  return directory + "/." + base.substr(0, room) + ending;
}

bool writeAll(int fd, std::string_view bytes) {
  size_t done = 0;
  // write may take only part of the bytes, so the loop goes on from where it stopped; an
  // interrupted call is repeated.
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// destination_ is computed from target_, so target_ must stay declared first in the class.
ReplacementFile::ReplacementFile(std::string target, TemporaryFiles* temporaries)
    : target_(std::move(target)), destination_(followLinks(target_)), temporaries_(temporaries) {
  struct stat st {};
  bool existing = ::stat(destination_.c_str(), &st) == 0;
  if (existing && !S_ISREG(st.st_mode)) {
    // Renamed over a device or pipe, the file would take its place.
    throw OutputError("cannot write " + target_ + ": " +
                      (S_ISDIR(st.st_mode) ? "is a directory" : "is not a regular file"));
  }
  std::string base = destination_.substr(destination_.rfind('/') + 1);
  // The temporary file sits in the destination's own folder, because rename does not work across
  // file systems.
  std::string directory = directoryOf(destination_);
  for (int attempt = 0; fd_ < 0; ++attempt) {
    temporary_ = temporaryNameFor(directory, base, randomSuffix());
    // O_EXCL makes a name already in use fail with EEXIST, and the loop then draws another suffix.
    const int flags = O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY;
    fd_ = temporaries_ != nullptr ? temporaries_->create(temporary_, flags, 0666)
                                  : ::open(temporary_.c_str(), flags, 0666);
    if (fd_ < 0 && (errno != EEXIST || attempt > 100)) fail(target_, errno);
  }
  if (existing) {
    keepModeAndOwner(fd_, st);
    // O_NONBLOCK keeps the open from waiting should the name have become a pipe since the check. A
    // failed open leaves -1 and is not an error.
    replaced_ = ::open(destination_.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  }
}

ReplacementFile::~ReplacementFile() {
  if (fd_ >= 0) ::close(fd_);
  if (replaced_ >= 0) ::close(replaced_);
  // Removed first and dropped from the list afterwards, so the file is registered for as long as
  // it exists.
  if (!committed_) ::unlink(temporary_.c_str());
  if (temporaries_ != nullptr) temporaries_->drop(temporary_);
}

int ReplacementFile::takeReplaced() {
  int fd = replaced_;
  replaced_ = -1;
  return fd;
}

int ReplacementFile::takeDescriptor() {
  int fd = fd_;
  fd_ = -1;
  return fd;
}

void ReplacementFile::commit(bool alreadySynced) {
  if (fd_ >= 0) {
    int fd = fd_;
    // Cleared before the close, so that the destructor does not close the same number again if
    // this throws.
    fd_ = -1;
    // EINVAL means this file cannot be synced, which is accepted. The errno is saved next, before
    // close can overwrite it.
    bool synced = alreadySynced || ::fsync(fd) == 0 || errno == EINVAL;
    int e = errno;
    if (::close(fd) != 0 && synced) {
      synced = false;
      e = errno;
    }
    if (!synced) fail(target_, e);
  }
  // Reached only with the contents synced, so a crash after the rename does not leave the new name
  // on unwritten data. On failure committed_ stays false and the destructor removes the temporary
  // file.
  if (::rename(temporary_.c_str(), destination_.c_str()) != 0) fail(target_, errno);
  committed_ = true;
  if (temporaries_ != nullptr) temporaries_->drop(temporary_);
}

std::unique_ptr<ByteOutput> openOutput(const std::string& target, TemporaryFiles* temporaries) {
  if (target.empty() || target == "-") return std::make_unique<StandardOutput>();
  return std::make_unique<FileOutput>(target, temporaries);
}

}  // namespace korva
