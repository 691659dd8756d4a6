// The cost of showing every source line on the status line, as processing
// does: 65,529 updates (Console::showStatus and checkTrap each) through the
// headless backend and through the ncurses backend. The ncurses run takes
// place inside a pseudo-terminal of 80x25 so it needs no one at a screen;
// the output drawn there is read and thrown away. Goal for ncurses: under
// 0.2 s for all the updates.
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "platform/terminal/console.h"
#include "platform/terminal/headless_terminal.h"
#include "platform/terminal/platform.h"

namespace {

constexpr int kUpdates = 65529;

double secondsOfUpdates(korva::Terminal& terminal) {
  korva::Console console(terminal);
  console.normalColours();
  console.clear();
  console.present(true);
  // The lines are made beforehand: reading them is not what is measured.
  std::vector<std::string> lines;
  lines.reserve(kUpdates);
  for (int n = 1; n <= kUpdates; ++n) {
    lines.push_back(std::to_string(n) + " PRINT \"LINE\";N:GOSUB 1000:IF A$=\"\" THEN " +
                    std::to_string(n));
  }
  auto start = std::chrono::steady_clock::now();
  for (const std::string& line : lines) {
    console.showStatus(line);
    console.checkTrap();
  }
  console.present(true);
  std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  terminal.restore(console.screen());
  return took.count();
}

void report(const char* backend, double seconds) {
  std::printf("%-10s %d status-line updates: %.4f s (%.2f us each)\n", backend, kUpdates, seconds,
              seconds * 1e6 / kUpdates);
}

void benchHeadless() {
  korva::HeadlessTerminal terminal([] { return -1; }, [](const std::string&) {}, "",
                                   "03-07-1986 10:11:12");
  report("headless", secondsOfUpdates(terminal));
}

// In the child, on the pseudo-terminal: runs the updates and writes the
// seconds (or a failure text) to the pipe.
[[noreturn]] void runInPty(int resultFd) {
  std::string result;
  try {
    setenv("TERM", "xterm-256color", 1);
    auto terminal = korva::makeCursesTerminal();
    result = std::to_string(secondsOfUpdates(*terminal));
  } catch (const std::exception& e) {
    result = std::string("failed: ") + e.what();
  }
  ssize_t ignored = write(resultFd, result.data(), result.size());
  (void)ignored;
  _exit(0);
}

// Reads what the child draws (so it never blocks on a full terminal) and
// its result, until it ends.
std::string collect(int master, int resultFd, pid_t child) {
  std::string result;
  char buf[65536];
  bool masterOpen = true, resultOpen = true;
  while (resultOpen) {
    pollfd fds[2] = {{masterOpen ? master : -1, POLLIN, 0}, {resultFd, POLLIN, 0}};
    if (poll(fds, 2, 10000) <= 0) break;
    if (masterOpen && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) {
      if (read(master, buf, sizeof buf) <= 0) masterOpen = false;
    }
    if (fds[1].revents & (POLLIN | POLLHUP)) {
      ssize_t n = read(resultFd, buf, sizeof buf);
      if (n <= 0) {
        resultOpen = false;
      } else {
        result.append(buf, static_cast<size_t>(n));
      }
    }
  }
  int status = 0;
  waitpid(child, &status, 0);
  return result;
}

void benchCurses() {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) {
    std::printf("ncurses    skipped: no pipe\n");
    return;
  }
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  int master = -1;
  pid_t child = forkpty(&master, nullptr, nullptr, &size);
  if (child < 0) {
    std::printf("ncurses    skipped: no pseudo-terminal can be had\n");
    return;
  }
  if (child == 0) {
    close(pipeFds[0]);
    runInPty(pipeFds[1]);
  }
  close(pipeFds[1]);
  std::string result = collect(master, pipeFds[0], child);
  close(pipeFds[0]);
  close(master);
  char* end = nullptr;
  double seconds = std::strtod(result.c_str(), &end);
  if (result.empty() || end == result.c_str()) {
    std::printf("ncurses    skipped: %s\n", result.empty() ? "no result" : result.c_str());
    return;
  }
  report("ncurses", seconds);
  std::printf("ncurses    goal: under 0.2 s -> %s\n", seconds < 0.2 ? "met" : "NOT met");
}

}  // namespace

int main() {
  benchHeadless();
  benchCurses();
  return 0;
}
