#include "faces/cli/program_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "faces/cli/command_context.h"
#include "faces/cli/program_kind.h"
#include "platform/devices/basic_error.h"
#include "platform/devices/text_lines.h"

namespace korva {

namespace {

// Reads a descriptor, the first bytes already taken ahead to look at them.
class PeekedSource : public ByteSource {
 public:
  PeekedSource(int fd, bool owned, std::string head, std::shared_ptr<std::atomic<uint64_t>> count)
      : fd_(fd), owned_(owned), head_(std::move(head)), count_(std::move(count)) {}
  ~PeekedSource() override {
    if (owned_) ::close(fd_);
  }
  size_t read(uint8_t* buffer, size_t size) override {
    size_t n = 0;
    if (headPos_ < head_.size()) {
      n = std::min(size, head_.size() - headPos_);
      std::memcpy(buffer, head_.data() + headPos_, n);
      headPos_ += n;
    } else {
      n = readSome(buffer, size);
    }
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
    ssize_t n = ::read(fd, head.data(), head.size());
    if (n >= 0) {
      head.resize(static_cast<size_t>(n));
      return head;
    }
    if (errno != EINTR) throw InputError(name + ": cannot read: " + std::strerror(errno));
  }
}

// The rest of the descriptor after `bytes`, up to kMostTokenisedBytes and
// one more byte to tell that the file goes on.
std::string readRest(int fd, std::string bytes, const std::string& name) {
  while (bytes.size() <= kMostTokenisedBytes) {
    const size_t had = bytes.size();
    bytes.resize(kMostTokenisedBytes + 1);
    const ssize_t n = ::read(fd, bytes.data() + had, bytes.size() - had);
    if (n < 0 && errno == EINTR) {
      bytes.resize(had);
      continue;
    }
    if (n < 0) throw InputError(name + ": cannot read: " + std::strerror(errno));
    bytes.resize(had + static_cast<size_t>(n));
    if (n == 0) break;
  }
  return bytes;
}

// The text of a tokenised or protected program; damage is an InputError
// that names the byte.
std::string savedProgramText(const std::string& bytes, ProgramForm form, const std::string& name) {
  const std::string_view kept(bytes.data(), std::min(bytes.size(), kMostTokenisedBytes));
  try {
    return detokenise(kept);
  } catch (const TokenisedError& e) {
    const std::string damaged = name + ": damaged " + programFormName(form) + " program: ";
    if (bytes.size() > kept.size() && static_cast<size_t>(e.offset) >= kept.size())
      throw InputError(damaged + "no end of the program in its first " +
                       std::to_string(kept.size()) + " bytes");
    throw InputError(damaged + e.what());
  }
}

// Unquoted in a shell command when made only of these characters.
bool plainShellWord(const std::string& word) {
  if (word.empty()) return false;
  for (const char c : word) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       std::strchr("._/+-=,:@%", c) != nullptr;
    if (!plain) return false;
  }
  return true;
}

// The word as the shell reads it back: quoted when it holds anything else.
std::string shellWord(const std::string& word) {
  if (plainShellWord(word)) return word;
  std::string quoted = "'";
  for (const char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace

FileIdentity identityOf(const std::string& path) {
  struct stat st {};
  FileIdentity id;
  if (::stat(path.c_str(), &st) != 0) return id;
  id.known = true;
  id.device = st.st_dev;
  id.inode = st.st_ino;
  return id;
}

namespace {

// A program file opened and its first bytes read, to tell its form.
class OpenedProgram {
 public:
  OpenedProgram(int fd, bool owned) : fd_(fd), owned_(owned) {}
  ~OpenedProgram() {
    if (owned_) ::close(fd_);
  }
  OpenedProgram(const OpenedProgram&) = delete;
  OpenedProgram& operator=(const OpenedProgram&) = delete;
  int fd() const { return fd_; }
  bool owned() const { return owned_; }
  // Hands the descriptor on; it is no longer closed here.
  void release() { owned_ = false; }

  std::string head;
  ProgramForm form = ProgramForm::Text;

 private:
  int fd_;
  bool owned_;
};

// Opens the program, fills in its name, size and identity and reads its
// first bytes; throws InputError.
std::unique_ptr<OpenedProgram> openAndPeek(const std::string& path, ProgramInput& input) {
  const bool standardInput = path == kStandardInput;
  input.name = standardInput ? "<stdin>" : path;
  const int fd =
      standardInput ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) throw InputError(cannotOpenMessage(path, errno));
  auto opened = std::make_unique<OpenedProgram>(fd, !standardInput);
  struct stat st {};
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    const bool directory = S_ISDIR(st.st_mode);
    throw InputError(input.name + (directory
                                       ? ": is a directory, not a BASIC program"
                                       : std::string(": cannot read: ") + std::strerror(errno)));
  }
  if (S_ISREG(st.st_mode)) {
    input.size = static_cast<uint64_t>(st.st_size);
    input.identity = {true, static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
  }
  opened->head = readHead(fd, input.name);
  opened->form = programForm(opened->head);
  return opened;
}

}  // namespace

ProgramInput openProgram(const std::string& path) {
  ProgramInput input;
  const std::unique_ptr<OpenedProgram> opened = openAndPeek(path, input);
  input.form = opened->form;
  input.bytesRead = std::make_shared<std::atomic<uint64_t>>(0);
  if (input.form == ProgramForm::Text) {
    input.reader = makeLineReader(std::make_unique<PeekedSource>(
        opened->fd(), opened->owned(), std::move(opened->head), input.bytesRead));
    opened->release();
    return input;
  }
  const std::string bytes = readRest(opened->fd(), std::move(opened->head), input.name);
  input.bytesRead->store(bytes.size());
  input.reader = makeLineReader(
      std::make_unique<StringByteSource>(savedProgramText(bytes, input.form, input.name)));
  return input;
}

SavedProgramText readSavedProgramText(const std::string& path) {
  ProgramInput input;
  const std::unique_ptr<OpenedProgram> opened = openAndPeek(path, input);
  SavedProgramText saved{input.name, opened->form, {}};
  if (saved.form == ProgramForm::Text) return saved;
  const std::string bytes = readRest(opened->fd(), std::move(opened->head), input.name);
  saved.text = savedProgramText(bytes, saved.form, input.name);
  return saved;
}

std::string textNameFor(const std::string& path) {
  if (path == kStandardInput) return "PROG.TXT";
  const size_t slash = path.rfind('/');
  const size_t dot = path.rfind('.');
  const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  const bool hasExtension = dot != std::string::npos && dot > nameStart;
  const std::string stem = hasExtension ? path.substr(0, dot) : path;
  const std::string extension = hasExtension ? path.substr(dot + 1) : "";
  const bool lower =
      std::any_of(extension.begin(), extension.end(), [](char c) { return c >= 'a' && c <= 'z'; });
  return stem + (lower ? ".txt" : ".TXT");
}

std::string notSavedAsTextMessage(const std::string& path, ProgramForm form,
                                  const std::string& command) {
  if (path == kStandardInput) {
    return std::string("standard input holds a ") + programFormName(form) + " program; " + command +
           " writes only programs saved as text (convert it on the way: " + kProgramName +
           " detokenise - | " + kProgramName + " " + command + " -)";
  }
  return path + " is a " + programFormName(form) + " program; " + command +
         " writes only programs saved as text (convert it first with: " + kProgramName +
         " detokenise " + shellWord(path) + " -o " + shellWord(textNameFor(path)) + ")";
}

}  // namespace korva
