#include "platform/devices/printer_sink.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/devices/basic_error.h"

namespace korva {

namespace {

// In the child between fork and exec: only async-signal-safe calls.
[[noreturn]] void runCommand(int readEnd, const char* command) {
  dup2(readEnd, STDIN_FILENO);
  // The command's own output would land on our screen or snapshot log.
  int devNull = open("/dev/null", O_WRONLY);
  if (devNull >= 0) {
    dup2(devNull, STDOUT_FILENO);
    dup2(devNull, STDERR_FILENO);
  }
  signal(SIGPIPE, SIG_DFL);
  execl("/bin/sh", "sh", "-c", command, static_cast<char*>(nullptr));
  _exit(127);
}

}  // namespace

int printerWriteError(int errnoValue) {
  switch (errnoValue) {
    case ENOSPC:
    case EDQUOT:
    case EPIPE:
      return err::kOutOfPaper;
    default:
      return err::kDeviceFault;
  }
}

PrinterSink::PrinterSink(std::string target) : target_(std::move(target)) {}

PrinterSink::~PrinterSink() {
  try {
    flushPending();
  } catch (const BasicError&) {
  }
  release();
}

void PrinterSink::open() {
  if (isOpen()) return;
  if (isPipe()) {
    openPipe();
  } else {
    openFile();
  }
  rule_.reset();
}

void PrinterSink::openFile() {
  fd_ = ::open(target_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (fd_ < 0) throw BasicError(err::kDeviceFault);
}

void PrinterSink::openPipe() {
  // A command that stops reading must show as EPIPE, not end this program.
  signal(SIGPIPE, SIG_IGN);
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) throw BasicError(err::kDeviceFault);
  std::string command = target_.substr(1);
  pid_t pid = fork();
  if (pid < 0) {
    ::close(ends[0]);
    ::close(ends[1]);
    throw BasicError(err::kDeviceFault);
  }
  if (pid == 0) runCommand(ends[0], command.c_str());
  ::close(ends[0]);
  fd_ = ends[1];
  child_ = pid;
}

// Output is collected and written in blocks of about 8 KB, so a listing of
// tens of thousands of lines makes a few hundred system calls, not one a
// line. A full buffer is written out before the new bytes are taken, so a
// failure leaves this call without effect: the retry after the printer
// prompt takes the same bytes once, and what the failed write had not yet
// written goes first.
void PrinterSink::write(std::string_view bytes) {
  open();
  if (pending_.size() >= kBufferSize) flushPending();
  pending_ += rule_.apply(bytes);
}

void PrinterSink::flushPending() {
  if (pending_.empty() || fd_ < 0) return;
  size_t done = 0;
  try {
    writeAll(pending_, done);
  } catch (const BasicError&) {
    pending_.erase(0, done);
    throw;
  }
  pending_.clear();
}

void PrinterSink::writeLine(std::string_view text) {
  std::string line(text);
  line += "\r\n";
  write(line);
}

void PrinterSink::writeAll(const std::string& bytes, size_t& done) {
  while (done < bytes.size()) {
    ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      int e = n < 0 ? errno : ENOSPC;
      // A command that has gone is started anew by the next write (the
      // retry after the printer prompt) instead of failing for ever.
      if (e == EPIPE) release();
      throw BasicError(printerWriteError(e));
    }
    done += static_cast<size_t>(n);
  }
}

bool PrinterSink::release() {
  bool ok = true;
  if (fd_ >= 0) {
    ok = ::close(fd_) == 0 || errno == EINTR;
    fd_ = -1;
  }
  if (child_ > 0) {
    int status = 0;
    pid_t r;
    do {
      r = waitpid(child_, &status, 0);
    } while (r < 0 && errno == EINTR);
    ok = ok && r == child_ && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    child_ = -1;
  }
  return ok;
}

void PrinterSink::close() {
  if (!pending_.empty()) {
    open();  // a command that went away is started anew for the rest
    flushPending();
  }
  if (!release()) throw BasicError(err::kDeviceFault);
}

void PrinterSink::discard() {
  pending_.clear();
  release();
}

std::unique_ptr<Printer> makePrinter(const std::string& target) {
  return std::make_unique<PrinterSink>(target);
}

}  // namespace korva
