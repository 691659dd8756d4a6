/*
 * Opens a program for reading line by line and refuses early what cannot be one. openProgram gets
 * a descriptor, checks it with fstat, takes a first block with readHead and has refuseBinary look
 * at its first byte. A pipe cannot be rewound, so that block goes to PeekedSource, which replays
 * it before reading on, and the line reader sees the bytes in order. Until PeekedSource exists
 * each failure path must close the descriptor itself; afterwards the source's destructor does it.
 */
#include "cli/program_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/devices/basic_error.h"
#include "common/devices/text_lines.h"

namespace korva {

namespace {

// The first byte of a program the interpreter saved in its own compact form
// (tokenised), and of one saved protected.
constexpr uint8_t kTokenisedMark = 0xFF;
constexpr uint8_t kProtectedMark = 0xFE;

// Reads a descriptor, the first bytes already taken ahead to look at them.
class PeekedSource : public ByteSource {
 public:
  PeekedSource(int fd, bool owned, std::string head, std::shared_ptr<std::atomic<uint64_t>> count)
      : fd_(fd), owned_(owned), head_(std::move(head)), count_(std::move(count)) {}
  ~PeekedSource() override {
    if (owned_) ::close(fd_);
  }
  // May give fewer bytes than asked, because head and descriptor are not mixed in one call. With a
  // 4096-byte head and a 3000-byte buffer the calls give 3000, then 1096, and only then read the
  // descriptor.
  size_t read(uint8_t* buffer, size_t size) override {
    size_t n = 0;
    if (headPos_ < head_.size()) {
      n = std::min(size, head_.size() - headPos_);
      std::memcpy(buffer, head_.data() + headPos_, n);
      headPos_ += n;
    } else {
      n = readSome(buffer, size);
    }
    // Bytes count when they are handed on, so the peeked head is not counted before that. Relaxed
    // order is enough, as the count guards no other data.
    count_->fetch_add(n, std::memory_order_relaxed);
    return n;
  }

 private:
  size_t readSome(uint8_t* buffer, size_t size) {
    for (;;) {
      ssize_t n = ::read(fd_, buffer, size);
      if (n >= 0) return static_cast<size_t>(n);
      if (errno != EINTR) {
        throw BasicError(basicErrorFromErrno(errno, false),
                         std::string("read: ") + std::strerror(errno));
      }
    }
  }

  int fd_;
  bool owned_;
  std::string head_;
  size_t headPos_ = 0;
  std::shared_ptr<std::atomic<uint64_t>> count_;
};

std::string readHead(int fd, const std::string& name) {
  std::string head(4096, '\0');
  for (;;) {
    // One successful read is enough, since only the first byte is examined; a pipe may give fewer
    // than 4096 bytes, and 0 means empty input.
    ssize_t n = ::read(fd, head.data(), head.size());
    if (n >= 0) {
      head.resize(static_cast<size_t>(n));
      return head;
    }
    if (errno != EINTR) throw InputError(name + ": cannot read: " + std::strerror(errno));
  }
}

void refuseBinary(const std::string& head, const std::string& name) {
  if (head.empty()) return;
  auto first = static_cast<uint8_t>(head[0]);
  if (first == kTokenisedMark || first == kProtectedMark) {
    throw InputError(name + ": not a BASIC program saved as text (" +
                     (first == kTokenisedMark ? "tokenised" : "protected") +
                     "); save it as text with SAVE \"NAME\",A in the interpreter");
  }
}

}  // namespace

FileIdentity identityOf(const std::string& path) {
  struct stat st {};
  FileIdentity id;
  // stat follows symbolic links, so a link and its target get the same identity.
  if (::stat(path.c_str(), &st) != 0) return id;
  id.known = true;
  id.device = st.st_dev;
  id.inode = st.st_ino;
  return id;
}

ProgramInput openProgram(const std::string& path) {
  ProgramInput input;
  bool standardInput = path == kStandardInput;
  input.name = standardInput ? "<stdin>" : path;
  int fd = standardInput ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) throw InputError(path + ": cannot open: " + std::strerror(errno));
  struct stat st {};
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    // Kept before close, which may overwrite errno.
    int e = errno;
    bool directory = S_ISDIR(st.st_mode);
    if (!standardInput) ::close(fd);
    throw InputError(input.name + (directory ? ": is a directory, not a BASIC program"
                                             : std::string(": cannot read: ") + std::strerror(e)));
  }
  // A pipe keeps size 0 and an unknown identity; standard input redirected from a regular file
  // gets both.
  if (S_ISREG(st.st_mode)) {
    input.size = static_cast<uint64_t>(st.st_size);
    input.identity = {true, static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
  }
  std::string head;
  try {
    head = readHead(fd, input.name);
    refuseBinary(head, input.name);
  } catch (...) {
    if (!standardInput) ::close(fd);
    throw;
  }
  input.bytesRead = std::make_shared<std::atomic<uint64_t>>(0);
  input.reader = makeLineReader(
      std::make_unique<PeekedSource>(fd, !standardInput, std::move(head), input.bytesRead));
  return input;
}

}  // namespace korva
