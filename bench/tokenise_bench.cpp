// The interpreter's reading of program text (readLine): one line of 64,
// 128 and 256 KB, to show the time grows with the line's length and no
// faster, and the 15,000-line generated program, each beside `korvatex
// process` of the same program (the 1986 analysis, run as a command).
// The reading is timed as the best of several rounds; process once, as
// the command a user runs.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/generated_program.h"
#include "reading/interpreter/tokeniser.h"

namespace {

namespace fs = std::filesystem;

// One long numbered line of mixed statements: assignments, a PRINT with a
// string, a jump, a function and a remark at the end.
std::string longLine(size_t bytes) {
  std::string line = "10 ";
  const std::string piece = "A=A+1.5:PRINT \"X\";B$;TAB(20):IF A>2 THEN 100 ELSE 200:C=LEN(B$):";
  while (line.size() + piece.size() < bytes) line += piece;
  line += "REM end";
  return line;
}

template <typename Work>
double bestSeconds(int rounds, Work work) {
  double best = 1e9;
  for (int i = 0; i < rounds; ++i) {
    const auto start = std::chrono::steady_clock::now();
    work();
    best = std::min(
        best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  return best;
}

// `korvatex process` of the program in `dir`, output and messages discarded.
double processSeconds(const fs::path& dir) {
  std::fflush(stdout);  // the child must not write the parent's buffered lines
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(120);
    if (!std::freopen("/dev/null", "w", stdout) || !std::freopen("/dev/null", "w", stderr))
      _exit(121);
    execl(KORVATEX_BIN, KORVATEX_BIN, "process", "-q", "--clock", "03-07-1986 10:11:12", "PROG.BAS",
          static_cast<char*>(nullptr));
    _exit(122);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void writeProgram(const fs::path& dir, const std::vector<std::string>& lines) {
  std::ofstream out(dir / "PROG.BAS", std::ios::binary | std::ios::trunc);
  for (const auto& line : lines) out << line << "\r\n";
  out << '\x1a';
}

size_t readAll(const std::vector<std::string>& lines) {
  size_t stored = 0;
  for (const auto& line : lines) stored += korva::readLine(line).stored.size();
  return stored;
}

void report(const char* what, const std::vector<std::string>& lines, const fs::path& dir) {
  size_t bytes = 0;
  for (const auto& line : lines) bytes += line.size();
  size_t stored = 0;
  const double reading = bestSeconds(5, [&] { stored = readAll(lines); });
  writeProgram(dir, lines);
  const double process = processSeconds(dir);
  std::printf("%-28s %8zu bytes  readLine %8.3f ms (%6.2f ns/byte, %zu stored)  process %8.1f ms\n",
              what, bytes, reading * 1e3, reading * 1e9 / static_cast<double>(bytes), stored,
              process * 1e3);
}

}  // namespace

int main() {
  const fs::path dir =
      fs::temp_directory_path() / ("korva-tokenise-bench-" + std::to_string(getpid()));
  fs::create_directories(dir);
  for (const size_t kb : {64, 128, 256})
    report(("one line of " + std::to_string(kb) + " KB").c_str(), {longLine(kb * 1024)}, dir);
  report("generated, 15,000 lines", korva::bench::generatedProgram(15000), dir);
  fs::remove_all(dir);
  return 0;
}
