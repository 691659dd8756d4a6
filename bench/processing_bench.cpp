// The whole processing of a source program, as F1 runs it: source dialogue
// done, then analysis, every flush into a real cross-reference file on the
// disk, and the complete header. Prints wall time, peak memory and the
// number of flushes, beside universal-ctags indexing the same file.
//
// The cross-reference file holds at most 32,767 statement items (a 16-bit
// count), so the full 65,529-line program stops with error 6; the
// benchmark says where and then measures the longest program that fits.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "faces/menu/analyser_context.h"
#include "faces/menu/processing.h"
#include "bench/generated_program.h"
#include "platform/terminal/headless_terminal.h"
#include "platform/terminal/platform.h"

namespace {

namespace fs = std::filesystem;

struct RethrowingHandler : korva::ErrorHandler {
  void handle(const korva::BasicError& e, korva::Operation) override { throw e; }
};

struct Outcome {
  double seconds = 0;
  int flushes = 0;
  int error = 0;  // the BASIC error number that stopped processing, or 0
  long fileBytes = 0;
  long peakKb = 0;  // of the process that did the processing alone
};

void writeProgram(const fs::path& path, int lines) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  for (const auto& line : korva::bench::generatedProgram(lines)) out << line << "\r\n";
  out << '\x1a';
}

Outcome process(const fs::path& dir) {
  korva::HeadlessTerminal terminal([] { return -1; }, [](const std::string&) {}, "",
                                   "03-07-1986 10:11:12");
  korva::Console console(terminal);
  auto disk = korva::makeRealDisk({{'W', dir.string()}});
  korva::PlatformOptions options;
  korva::AnalyserContext ctx(console, *disk, options);
  RethrowingHandler handler;
  ctx.errors = &handler;
  ctx.cycle.sourceName = "W:PROG.BAS";
  ctx.cycle.xrefName = "W:PROG.REF";
  ctx.cycle.source.level = 2;
  fs::remove(dir / "PROG.REF");
  Outcome o;
  auto start = std::chrono::steady_clock::now();
  try {
    ctx.source = disk->openText(ctx.cycle.sourceName);
    korva::startProcessing(ctx);
  } catch (const korva::BasicError& e) {
    o.error = e.number();
  }
  o.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  o.flushes = terminal.tones() / 5;  // four progress lines and the closing tone
  std::error_code ec;
  o.fileBytes = static_cast<long>(fs::file_size(dir / "PROG.REF", ec));
  return o;
}

// Runs the processing in a child process, so that its peak memory is its
// own and not the benchmark's (which holds the generated program).
Outcome processInChild(const fs::path& dir) {
  int fds[2];
  if (pipe(fds) != 0) return process(dir);
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    Outcome o = process(dir);
    ssize_t n = write(fds[1], &o, sizeof o);
    _exit(n == sizeof o ? 0 : 1);
  }
  close(fds[1]);
  Outcome o;
  ssize_t n = read(fds[0], &o, sizeof o);
  close(fds[0]);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  if (n != sizeof o) o.error = -1;
  o.peakKb = usage.ru_maxrss;
  return o;
}

double ctagsSeconds(const fs::path& file) {
  if (std::system("command -v ctags >/dev/null 2>&1") != 0) return -1;
  std::string command = "ctags --language-force=Basic -f /dev/null '" + file.string() + "'";
  auto start = std::chrono::steady_clock::now();
  if (std::system(command.c_str()) != 0) return -1;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void report(const char* what, int lines, const Outcome& o, const fs::path& file) {
  std::printf("%-28s %6d lines  %7.3f s  %3d flushes  file %8ld bytes  peak %ld KB", what, lines,
              o.seconds, o.flushes, o.fileBytes, o.peakKb);
  if (o.error) std::printf("  stopped with error %d", o.error);
  double ctags = ctagsSeconds(file);
  if (ctags > 0) std::printf("  ctags %.3f s  ratio %.2f", ctags, o.seconds / ctags);
  std::printf("\n");
}

}  // namespace

int main() {
  fs::path dir = fs::temp_directory_path() / ("korva-processing-bench-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const fs::path source = dir / "PROG.BAS";

  writeProgram(source, 65529);
  report("generated program", 65529, processInChild(dir), source);

  // The longest generated program whose file fits, found by bisection.
  int fits = 1000, fails = 65529;
  while (fails - fits > 100) {
    int mid = (fits + fails) / 2;
    writeProgram(source, mid);
    (processInChild(dir).error ? fails : fits) = mid;
  }
  writeProgram(source, fits);
  Outcome best = processInChild(dir);
  for (int i = 0; i < 2; ++i) {
    Outcome again = processInChild(dir);
    if (again.seconds < best.seconds) best = again;
  }
  report("longest that fits (best of 3)", fits, best, source);

  std::printf("goals: ratio at most 1.0, peak memory under 8 MB (8192 KB)\n");
  fs::remove_all(dir);
  return 0;
}
