/*
 * Runs a program as a child process, feeds it a graph on standard input and collects what it
 * writes to standard output and standard error. renderSvg opens the channels, forks, and learns
 * from a separate pipe whether the exec worked; then exchange moves the data under a deadline, and
 * the exit status decides between returning the picture and throwing. Descriptors and the child
 * are held by scope objects, so an exception on the way closes the channels and kills and reaps
 * the process.
 */
#include "export/svg_render.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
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

// In each pair the parent keeps index 0 and the child uses index 1.
struct Pipes {
  int input[2] = {-1, -1};  // a socket pair: writes to it never raise SIGPIPE
  int output[2] = {-1, -1};
  int errors[2] = {-1, -1};
  int execFailed[2] = {-1, -1};  // closed by a successful exec
};

// Every descriptor is close-on-exec, so the started program inherits just the copies that runChild
// puts on 0, 1 and 2.
void openPipes(Pipes& p) {
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, p.input) != 0 ||
      ::pipe2(p.output, O_CLOEXEC) != 0 || ::pipe2(p.errors, O_CLOEXEC) != 0 ||
      ::pipe2(p.execFailed, O_CLOEXEC) != 0) {
    throw GraphvizFailed(std::string("cannot start dot: ") + std::strerror(errno));
  }
}

// Runs in the forked child and never returns: it either becomes the program or exits with 127.
// `parent` must be read before the fork, since getppid is compared with it to notice a parent that
// has already gone.
[[noreturn]] void runChild(const Pipes& p, char* const argv[], pid_t parent) {
  // Killed when the process that started it ends, however it ends; a
  // parent gone before this took effect is seen at once.
  if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent) ::_exit(127);
  // The signals this process keeps for its own watch reach dot as usual.
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  // dup2 clears close-on-exec on the copy, so these three survive the exec while the originals
  // close.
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

// Returns the raw wait status, or -1 when waitpid fails for a reason other than an interrupting
// signal.
int waitFor(pid_t child) {
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return status;
}

// The started dot: killed and reaped when left before it has ended.
class Child {
 public:
  explicit Child(pid_t pid) : pid_(pid) {}
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  ~Child() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    waitFor(pid_);
  }
  int wait() {
    int status = waitFor(pid_);
    // Once reaped, the number may be given to another process, so the destructor must not signal
    // it.
    pid_ = -1;
    return status;
  }

 private:
  pid_t pid_;
};

using Clock = std::chrono::steady_clock;

// What poll may wait before the deadline, in milliseconds.
int remaining(Clock::time_point deadline, std::chrono::milliseconds limit) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  if (left.count() <= 0) {
    // A limit of 60000 ms reads "60 s", one of 300 ms reads "300 ms".
    std::string time = limit.count() % 1000 == 0 ? std::to_string(limit.count() / 1000) + " s"
                                                 : std::to_string(limit.count()) + " ms";
    throw GraphvizFailed("dot did not draw the graph within " + time +
                         " and was stopped; the graph is too large to draw");
  }
  // Capped so that a long limit fits poll's int; the loop in exchange polls again if the cap runs
  // out first.
  return static_cast<int>(std::min<long long>(left.count(), 1 << 30));
}

// Writes the graph and reads both outputs at once, so neither side waits
// on a full pipe.
void exchange(Fd& in, int output, int errors, std::string_view dot, std::string& svg,
              std::string& messages, std::chrono::milliseconds limit) {
  const Clock::time_point deadline = Clock::now() + limit;
  size_t written = 0;
  // The loop closes the input only after a send, so an empty graph gets its end of file here.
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
    // The wait is worked out anew each round, so the limit covers the whole exchange and not each
    // pause in it.
    if (::poll(fds, static_cast<nfds_t>(count), remaining(deadline, limit)) < 0) {
      if (errno == EINTR) continue;
      throw GraphvizFailed(std::string("waiting for dot: ") + std::strerror(errno));
    }
    if (count == 3 && fds[2].revents != 0) {
      // The socket may take only part of the rest, so `written` moves by what was accepted and the
      // next round goes on from there.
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

}  // namespace

std::string renderSvg(std::string_view dot, const std::string& program,
                      std::chrono::milliseconds timeLimit) {
  std::string name = program;
  std::string format = "-Tsvg";
  std::vector<char*> argv{name.data(), format.data(), nullptr};
  Pipes p;
  openPipes(p);
  // These come before `child`, so on an exception the process is killed and reaped before the
  // parent's ends close.
  Fd input(p.input[0]), childInput(p.input[1]), output(p.output[0]), childOutput(p.output[1]),
      errors(p.errors[0]), childErrors(p.errors[1]), failed(p.execFailed[0]),
      childFailed(p.execFailed[1]);
  const pid_t parent = ::getpid();
  pid_t pid = ::fork();
  if (pid < 0) throw GraphvizFailed(std::string("cannot start dot: ") + std::strerror(errno));
  if (pid == 0) runChild(p, argv.data(), parent);
  Child child(pid);
  // The parent's copies of the child's ends must go: while one stays open, the reads below would
  // never see an end of file.
  childInput.reset();
  childOutput.reset();
  childErrors.reset();
  childFailed.reset();

  int execError = 0;
  ssize_t got;
  // Blocks until the exec succeeds, which closes the pipe and gives 0 bytes, or until the child
  // sends its errno.
  while ((got = ::read(failed.get(), &execError, sizeof execError)) < 0 && errno == EINTR) {
  }
  if (got > 0) {
    child.wait();
    if (execError == ENOENT) throw GraphvizMissing(kGraphvizInstallHint);
    throw GraphvizMissing(std::string("cannot run ") + program + ": " + std::strerror(execError) +
                          "; " + kGraphvizInstallHint);
  }
  std::string svg;
  std::string messages;
  exchange(input, output.get(), errors.get(), dot, svg, messages, timeLimit);
  int status = child.wait();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    throw GraphvizFailed("dot could not draw the graph: " + messages);
  }
  return svg;
}

}  // namespace korva
