#include "export/svg_render.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace korva {

namespace {

// A file descriptor closed when it goes out of scope.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() { reset(); }
  int get() const { return fd_; }
  void reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

struct Pipes {
  int input[2] = {-1, -1};  // a socket pair: writes to it never raise SIGPIPE
  int output[2] = {-1, -1};
  int errors[2] = {-1, -1};
  int execFailed[2] = {-1, -1};  // closed by a successful exec
};

void openPipes(Pipes& p) {
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, p.input) != 0 ||
      ::pipe2(p.output, O_CLOEXEC) != 0 || ::pipe2(p.errors, O_CLOEXEC) != 0 ||
      ::pipe2(p.execFailed, O_CLOEXEC) != 0) {
    throw GraphvizFailed(std::string("cannot start dot: ") + std::strerror(errno));
  }
}

[[noreturn]] void runChild(const Pipes& p, char* const argv[]) {
  if (::dup2(p.input[1], 0) < 0 || ::dup2(p.output[1], 1) < 0 || ::dup2(p.errors[1], 2) < 0) {
    int error = errno;
    (void)!::write(p.execFailed[1], &error, sizeof error);
    ::_exit(127);
  }
  ::execvp(argv[0], argv);
  int error = errno;
  (void)!::write(p.execFailed[1], &error, sizeof error);
  ::_exit(127);
}

// Writes the graph and reads both outputs at once, so neither side waits
// on a full pipe.
void exchange(Fd& in, int output, int errors, std::string_view dot, std::string& svg,
              std::string& messages) {
  size_t written = 0;
  if (dot.empty()) in.reset();
  bool outOpen = true;
  bool errOpen = true;
  char buffer[65536];
  while (outOpen || errOpen) {
    const short readable = POLLIN;
    pollfd fds[3] = {{output, outOpen ? readable : short{0}, 0},
                     {errors, errOpen ? readable : short{0}, 0},
                     {in.get(), POLLOUT, 0}};
    int count = in.get() >= 0 ? 3 : 2;
    if (::poll(fds, static_cast<nfds_t>(count), -1) < 0) {
      if (errno == EINTR) continue;
      throw GraphvizFailed(std::string("waiting for dot: ") + std::strerror(errno));
    }
    if (count == 3 && fds[2].revents != 0) {
      ssize_t n =
          ::send(in.get(), dot.data() + written, dot.size() - written, MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n > 0) written += static_cast<size_t>(n);
      if (n < 0 && errno != EINTR && errno != EAGAIN) written = dot.size();  // dot stopped reading
      if (written == dot.size()) in.reset();
    }
    for (int k = 0; k < 2; ++k) {
      if (fds[k].revents == 0) continue;
      ssize_t n = ::read(fds[k].fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        (k == 0 ? outOpen : errOpen) = false;
      } else {
        (k == 0 ? svg : messages).append(buffer, static_cast<size_t>(n));
      }
    }
  }
}

int waitFor(pid_t child) {
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return status;
}

}  // namespace

std::string renderSvg(std::string_view dot, const std::string& program) {
  std::string name = program;
  std::string format = "-Tsvg";
  std::vector<char*> argv{name.data(), format.data(), nullptr};
  Pipes p;
  openPipes(p);
  Fd input(p.input[0]), childInput(p.input[1]), output(p.output[0]), childOutput(p.output[1]),
      errors(p.errors[0]), childErrors(p.errors[1]), failed(p.execFailed[0]),
      childFailed(p.execFailed[1]);
  pid_t child = ::fork();
  if (child < 0) throw GraphvizFailed(std::string("cannot start dot: ") + std::strerror(errno));
  if (child == 0) runChild(p, argv.data());
  childInput.reset();
  childOutput.reset();
  childErrors.reset();
  childFailed.reset();

  int execError = 0;
  ssize_t got;
  while ((got = ::read(failed.get(), &execError, sizeof execError)) < 0 && errno == EINTR) {
  }
  if (got > 0) {
    waitFor(child);
    if (execError == ENOENT) throw GraphvizMissing(kGraphvizInstallHint);
    throw GraphvizMissing(std::string("cannot run ") + program + ": " + std::strerror(execError) +
                          "; " + kGraphvizInstallHint);
  }
  std::string svg;
  std::string messages;
  exchange(input, output.get(), errors.get(), dot, svg, messages);
  int status = waitFor(child);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    throw GraphvizFailed("dot could not draw the graph: " + messages);
  }
  return svg;
}

}  // namespace korva
