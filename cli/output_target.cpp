/*
 * Writes bytes to standard output or to a file that changes only as a whole. File bytes go into a
 * temporary beside the target, which commit syncs, closes and renames over it; without a commit
 * the destructor removes the temporary. Both outputs collect bytes and write them out from 64 KiB
 * on, so finish must be called or the remainder is lost.
 */
#include "cli/output_target.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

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
      // runCommandLineMain ignores SIGPIPE, so a reader that has gone away shows up here as EPIPE.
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
    // The flush must come first, because commit closes the descriptor.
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

// "OUT" gives ".", "/OUT" gives "/" and "a/b/OUT" gives "a/b".
std::string directoryOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// A write may accept only part of the bytes, so the loop goes on from `done`. After false, errno
// is still that of the failed write, and callers build their message from it.
bool writeAll(int fd, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

ReplacementFile::ReplacementFile(std::string target, TemporaryFiles* temporaries)
    : target_(std::move(target)), temporaries_(temporaries) {
  struct stat st {};
  bool existing = ::stat(target_.c_str(), &st) == 0;
  if (existing && !S_ISREG(st.st_mode)) {
    // Renamed over a device or pipe, the file would take its place.
    throw OutputError("cannot write " + target_ + ": " +
                      (S_ISDIR(st.st_mode) ? "is a directory" : "is not a regular file"));
  }
  // Without a slash rfind gives npos, and npos + 1 wraps to 0, which takes the whole name.
  std::string base = target_.substr(target_.rfind('/') + 1);
  std::string directory = directoryOf(target_);
  // O_EXCL refuses a name already in use, so another suffix is tried; any other error fails at
  // once. The temporary shares the target's directory because a rename cannot cross file systems.
  for (int attempt = 0; fd_ < 0; ++attempt) {
    temporary_ = directory + "/." + base + "." + randomSuffix() + ".tmp";
    const int flags = O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY;
    fd_ = temporaries_ != nullptr ? temporaries_->create(temporary_, flags, 0666)
                                  : ::open(temporary_.c_str(), flags, 0666);
    if (fd_ < 0 && (errno != EEXIST || attempt > 100)) fail(target_, errno);
  }
  // A replaced file keeps its permissions.
  if (existing && S_ISREG(st.st_mode)) {
    (void)::fchmod(fd_, st.st_mode & 07777);
    // Keeps the old file's contents reachable after the rename, for takeReplaced. A failed open
    // just leaves a negative value.
    replaced_ = ::open(target_.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  }
}

ReplacementFile::~ReplacementFile() {
  if (fd_ >= 0) ::close(fd_);
  if (replaced_ >= 0) ::close(replaced_);
  // This also applies after takeDescriptor: only a successful commit keeps the file.
  if (!committed_) ::unlink(temporary_.c_str());
  if (temporaries_ != nullptr) temporaries_->drop(temporary_);
}

int ReplacementFile::takeReplaced() {
  int fd = replaced_;
  replaced_ = -1;
  return fd;
}

// The caller must now close the descriptor, and commit will only rename, without syncing.
int ReplacementFile::takeDescriptor() {
  int fd = fd_;
  fd_ = -1;
  return fd;
}

void ReplacementFile::commit(bool alreadySynced) {
  if (fd_ >= 0) {
    int fd = fd_;
    // Cleared before anything can throw, so that the destructor does not close the descriptor a
    // second time.
    fd_ = -1;
    // EINVAL means that the file does not support syncing, which is not counted as a failure.
    bool synced = alreadySynced || ::fsync(fd) == 0 || errno == EINVAL;
    // Saved before close can overwrite it. An error from close counts only if the sync went well,
    // so the first failure is the one reported.
    int e = errno;
    if (::close(fd) != 0 && synced) {
      synced = false;
      e = errno;
    }
    if (!synced) fail(target_, e);
  }
  // Renaming only after the sync keeps a target from being replaced by data that never reached the
  // disk. If the rename fails, `committed_` stays false and the destructor removes the temporary.
  if (::rename(temporary_.c_str(), target_.c_str()) != 0) fail(target_, errno);
  committed_ = true;
  if (temporaries_ != nullptr) temporaries_->drop(temporary_);
}

std::unique_ptr<ByteOutput> openOutput(const std::string& target, TemporaryFiles* temporaries) {
  if (target.empty() || target == "-") return std::make_unique<StandardOutput>();
  return std::make_unique<FileOutput>(target, temporaries);
}

}  // namespace korva
