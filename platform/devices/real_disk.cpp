#include "platform/devices/real_disk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/devices/basic_error.h"
#include "platform/devices/dos_name.h"
#include "platform/devices/pc_charset.h"
#include "platform/devices/record_cache.h"
#include "platform/devices/text_lines.h"

namespace korva {

namespace {

constexpr size_t kTextBufferSize = 64 * 1024;

[[noreturn]] void throwErrno(int e, bool writing, const std::string& what) {
  throw BasicError(basicErrorFromErrno(e, writing), what + ": " + std::strerror(e));
}

// A directory entry that is not a plain file (a directory, a device...)
// cannot be used as a file.
[[noreturn]] void notAFile(const DiskLocation& at) {
  throw BasicError(err::kPathAccessError, "not a file: " + at.path);
}

int openOrThrow(const std::string& path, int flags, bool writing) {
  int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) throwErrno(errno, writing, path);
  return fd;
}

class FdByteSource : public ByteSource {
 public:
  explicit FdByteSource(int fd) : fd_(fd) {}
  ~FdByteSource() override { ::close(fd_); }
  size_t read(uint8_t* buffer, size_t size) override {
    for (;;) {
      ssize_t n = ::read(fd_, buffer, size);
      if (n >= 0) return static_cast<size_t>(n);
      if (errno != EINTR) throwErrno(errno, false, "read");
    }
  }

 private:
  int fd_;
};

// Lines are gathered in a buffer and written in large pieces. A line is
// taken only after the buffer before it has been written, so a writeLine
// that fails has not taken its line and may simply be called again.
class FdTextWriter : public TextWriter {
 public:
  explicit FdTextWriter(int fd) : fd_(fd) {}
  ~FdTextWriter() override {
    if (fd_ < 0) return;
    try {
      writeBuffer();
    } catch (const BasicError&) {
      // Dropped with the unclosed file; close() is where failures count.
    }
    ::close(fd_);
  }
  void writeLine(const std::string& line) override {
    if (fd_ < 0) throw std::logic_error("text file written after close");
    if (!buffer_.empty() && buffer_.size() + line.size() + 2 > kTextBufferSize) writeBuffer();
    buffer_ += line;
    buffer_ += "\r\n";
  }
  void close() override {
    if (fd_ < 0) {
      if (closeError_ != 0) throw BasicError(closeError_);
      return;
    }
    if (!markAdded_) {
      buffer_ += '\x1A';
      markAdded_ = true;
    }
    writeBuffer();
    int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 && errno != EINTR) {
      closeError_ = basicErrorFromErrno(errno, true);
      throwErrno(errno, true, "close");
    }
  }

 private:
  void writeBuffer() {
    size_t done = 0;
    while (done < buffer_.size()) {
      ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        int e = errno;
        buffer_.erase(0, done);
        throwErrno(e, true, "write");
      }
      done += static_cast<size_t>(n);
    }
    buffer_.clear();
  }

  int fd_;
  std::string buffer_;
  bool markAdded_ = false;
  int closeError_ = 0;
};

class FdBlockStore : public BlockStore {
 public:
  explicit FdBlockStore(int fd) : fd_(fd) {}
  size_t readAt(uint64_t offset, uint8_t* data, size_t size) override {
    size_t done = 0;
    while (done < size) {
      ssize_t n = ::pread(fd_, data + done, size - done, static_cast<off_t>(offset + done));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) throwErrno(errno, false, "read");
      if (n == 0) break;
      done += static_cast<size_t>(n);
    }
    return done;
  }
  void writeAt(uint64_t offset, const uint8_t* data, size_t size) override {
    size_t done = 0;
    while (done < size) {
      ssize_t n = ::pwrite(fd_, data + done, size - done, static_cast<off_t>(offset + done));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) throwErrno(errno, true, "write");
      done += static_cast<size_t>(n);
    }
  }
  void syncData() override {
    // EINVAL: the file system has nothing to synchronise.
    if (::fdatasync(fd_) != 0 && errno != EINVAL) throwErrno(errno, true, "sync");
  }
  uint64_t length() override {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) throwErrno(errno, false, "stat");
    return static_cast<uint64_t>(st.st_size);
  }

 private:
  int fd_;
};

class FdRecordFile : public RecordFile {
 public:
  FdRecordFile(int fd, bool readOnly)
      : fd_(fd),
        readOnly_(readOnly),
        store_(fd),
        cache_(store_) {}
  ~FdRecordFile() override {
    if (fd_ < 0) return;
    try {
      cache_.flush();
    } catch (const BasicError&) {
      // Dropped with the unclosed file; close() is where failures count.
    }
    ::close(fd_);
  }
  void read(long record, Record& out) override {
    checkOpen();
    cache_.read(record, out);
  }
  void write(long record, const Record& in) override {
    checkOpen();
    if (readOnly_) throw BasicError(err::kBadFileMode);
    cache_.write(record, in);
  }
  void sync() override {
    checkOpen();
    if (!readOnly_) cache_.sync();
  }
  long size() override {
    checkOpen();
    return cache_.size();
  }
  void close() override {
    if (fd_ < 0) {
      if (closeError_ != 0) throw BasicError(closeError_);
      return;
    }
    cache_.flush();
    int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 && errno != EINTR) {
      closeError_ = basicErrorFromErrno(errno, true);
      throwErrno(errno, true, "close");
    }
  }

 private:
  void checkOpen() const {
    if (fd_ < 0) throw std::logic_error("record file used after close");
  }

  int fd_;
  bool readOnly_;
  FdBlockStore store_;
  RecordCache cache_;
  int closeError_ = 0;
};

bool isDirectory(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The name a file gets on the file system: PC characters above 127 in
// their UTF-8 form, so that every Linux tool shows them as the PC did.
std::string fileSystemName(const std::string& pcName) {
  std::string name;
  for (char c : pcName) {
    auto code = static_cast<uint8_t>(c);
    if (code > 127) {
      name += pcCharToUtf8(code);
    } else {
      name += c;
    }
  }
  return name;
}

// The entry of the directory named `file`: the exact name if present, else
// the first in byte order of those equal to it without regard to case.
std::string findEntry(const std::string& directory, const std::string& file) {
  DIR* dir = ::opendir(directory.c_str());
  // A directory that may be entered but not listed: only the exact name.
  if (dir == nullptr && errno == EACCES) return file;
  if (dir == nullptr) throwErrno(errno, false, directory);
  std::string best;
  bool exact = false;
  while (const dirent* entry = ::readdir(dir)) {
    std::string name = entry->d_name;
    if (name == file) {
      exact = true;
      break;
    }
    if (dosNamesEqual(name, file) && (best.empty() || name < best)) best = name;
  }
  ::closedir(dir);
  return exact ? file : best;
}

// The place of a located file with its directory resolved (links, "."
// and ".." taken out); empty when the directory cannot be resolved.
std::string resolvedPath(const DiskLocation& at) {
  size_t slash = at.path.rfind('/');
  std::string directory = at.path.substr(0, slash);
  char* real = ::realpath(directory.c_str(), nullptr);
  if (real == nullptr) return {};
  std::string resolved = std::string(real) + at.path.substr(slash);
  std::free(real);
  return resolved;
}

}  // namespace

RealDisk::RealDisk(std::vector<DriveMapping> drives) : drives_(std::move(drives)) {}

std::string RealDisk::directoryOf(char drive) const {
  if (drive == 0) return ".";
  // The last mapping of a letter counts, as with options given twice.
  for (auto it = drives_.rbegin(); it != drives_.rend(); ++it) {
    if (dosUpper(std::string(1, it->letter))[0] == drive) return it->directory;
  }
  throw BasicError(err::kDiskNotReady, std::string("drive not mapped: ") + drive);
}

DiskLocation RealDisk::locate(const std::string& name) const {
  DosName parsed = parseDosName(name);
  std::string directory = directoryOf(parsed.drive);
  if (!isDirectory(directory)) {
    throw BasicError(err::kDiskNotReady, "drive directory missing: " + directory);
  }
  // A file is named in UTF-8; one named with the raw PC bytes (by an older
  // run or another tool) is found as well.
  std::string file = fileSystemName(parsed.file);
  std::string entry = findEntry(directory, file);
  if (entry.empty() && file != parsed.file) entry = findEntry(directory, parsed.file);
  DiskLocation at;
  at.path = directory + "/" + (entry.empty() ? file : entry);
  if (!entry.empty()) {
    struct stat st {};
    if (::stat(at.path.c_str(), &st) == 0) {
      at.found = true;
      at.regular = S_ISREG(st.st_mode);
    } else if (errno != ENOENT) {
      throwErrno(errno, false, at.path);
    }
  }
  return at;
}

std::unique_ptr<TextReader> RealDisk::openText(const std::string& name) {
  DiskLocation at = locate(name);
  if (!at.found) throw BasicError(err::kFileNotFound, "file not found: " + at.path);
  if (!at.regular) notAFile(at);
  int fd = openOrThrow(at.path, O_RDONLY, false);
  return makeLineReader(std::make_unique<FdByteSource>(fd));
}

std::unique_ptr<TextWriter> RealDisk::createText(const std::string& name) {
  DiskLocation at = locate(name);
  if (at.found && !at.regular) notAFile(at);
  return std::make_unique<FdTextWriter>(openOrThrow(at.path, O_WRONLY | O_CREAT | O_TRUNC, true));
}

std::unique_ptr<RecordFile> RealDisk::openRecords(const std::string& name) {
  DiskLocation at = locate(name);
  if (at.found && !at.regular) notAFile(at);
  return std::make_unique<FdRecordFile>(openOrThrow(at.path, O_RDWR | O_CREAT, true), false);
}

std::unique_ptr<RecordFile> RealDisk::openRecordsForReading(const std::string& name) {
  DiskLocation at = locate(name);
  if (!at.found) throw BasicError(err::kFileNotFound, "file not found: " + at.path);
  if (!at.regular) notAFile(at);
  return std::make_unique<FdRecordFile>(openOrThrow(at.path, O_RDONLY, false), true);
}

bool RealDisk::exists(const std::string& name) {
  DiskLocation at = locate(name);
  if (!at.found) return false;
  if (!at.regular) notAFile(at);
  int fd = ::open(at.path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    if (errno == ENOENT) return false;
    throwErrno(errno, false, at.path);
  }
  ::close(fd);
  return true;
}

void RealDisk::remove(const std::string& name) {
  DiskLocation at = locate(name);
  if (!at.found) throw BasicError(err::kFileNotFound, "file not found: " + at.path);
  if (!at.regular) notAFile(at);
  if (::unlink(at.path.c_str()) != 0) throwErrno(errno, true, at.path);
}

bool RealDisk::sameFile(const std::string& a, const std::string& b) {
  DiskLocation x, y;
  try {
    x = locate(a);
    y = locate(b);
  } catch (const BasicError&) {
    return false;
  }
  struct stat sx {};
  struct stat sy {};
  if (x.found && y.found && ::stat(x.path.c_str(), &sx) == 0 && ::stat(y.path.c_str(), &sy) == 0)
    return sx.st_dev == sy.st_dev && sx.st_ino == sy.st_ino;
  std::string px = resolvedPath(x);
  return !px.empty() && px == resolvedPath(y);
}

std::unique_ptr<RecordFile> makeDescriptorRecordFile(int fd, bool readOnly) {
  return std::make_unique<FdRecordFile>(fd, readOnly);
}

std::unique_ptr<Disk> makeRealDisk(const std::vector<DriveMapping>& drives) {
  return std::make_unique<RealDisk>(drives);
}

}  // namespace korva
