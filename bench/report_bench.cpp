// Renders the cross-reference report of a large file to a printer file and
// prints the time it took and the peak memory. The file is synthetic and
// as large as the format allows for a 65,529-line program: the most
// statement items a file can count (32,767) and a name section of some
// thousands of names with a hundred references each. Goal: under 0.2 s,
// and peak memory that does not grow with the file: smaller files are
// reported first, each in a process of its own, for comparison.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "platform/terminal/console.h"
#include "platform/terminal/headless_terminal.h"
#include "platform/terminal/platform.h"
#include "formats/xref/xref_test_file.h"
#include "faces/lister/lister_error_handler.h"
#include "faces/lister/lister_run.h"
#include "faces/lister/xref_report.h"

namespace {

std::string syntheticXref(long items, int names) {
  korva::testing::XrefContent c;
  c.sourceName = "BIG.BAS";
  for (long i = 0; i < items; ++i) {
    long target = i / 2 * 2;  // each statement defined, then referred to once
    int16_t t = static_cast<int16_t>(target - 32767);
    int16_t s = i % 2 == 0 ? korva::StatementItem::kDefinitionMarker
                           : static_cast<int16_t>((target + 7) % 65530 - 32767);
    c.items.push_back({t, s});
  }
  for (int n = 0; n < names; ++n) {
    korva::NameEntry e;
    e.type = n % 5 == 0 ? korva::kTypeReservedWord : korva::kTypeSingle;
    char name[16];
    std::snprintf(name, sizeof name, "V%06d", n);
    e.name = std::string(name) + " ";
    for (int r = 0; r < 100; ++r) e.references.push_back(static_cast<int16_t>(r * 600 - 32767));
    c.entries.push_back(e);
  }
  return korva::testing::buildXrefFile(c);
}

long peakKilobytes() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

double reportOnce(const std::string& dir, const std::string& name) {
  korva::HeadlessTerminal terminal([] { return -1; }, [](const std::string&) {}, "",
                                   "03-07-1986 10:11:12");
  korva::Console console(terminal);
  auto disk = korva::makeRealDisk({});
  std::string printerPath = dir + "/REPORT.PRN";
  std::remove(printerPath.c_str());
  auto printer = korva::makePrinter(printerPath);
  korva::ListerErrorHandler errors(console);
  korva::ListerRun run(console, *disk, *printer, errors);
  run.settings.printerReport = 1;
  run.settings.xrefName = name;
  run.paperPromptFlag = false;
  auto start = std::chrono::steady_clock::now();
  korva::runXrefReport(run);
  printer->close();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

// Runs the function in a child process, so that each peak memory figure is
// that child's alone.
template <class F>
void inChild(F&& f) {
  pid_t pid = fork();
  if (pid == 0) {
    f();
    std::fflush(stdout);
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
}

int main() {
  char dirTemplate[] = "/tmp/korva_report_bench_XXXXXX";
  const char* dir = mkdtemp(dirTemplate);
  if (!dir || chdir(dir) != 0) return 1;
  struct Size {
    const char* name;
    long items;
    int names;
  } sizes[] = {{"SMALL.REF", 1000, 100}, {"HALF.REF", 16383, 1500}, {"FULL.REF", 32767, 3000}};
  for (const Size& s : sizes) {
    inChild([&] {
      std::ofstream out(s.name, std::ios::binary);
      out << syntheticXref(s.items, s.names);
    });
    inChild([&] {
      double seconds = reportOnce(dir, s.name);
      std::ifstream in(s.name, std::ios::binary | std::ios::ate);
      std::ifstream paper(std::string(dir) + "/REPORT.PRN", std::ios::binary | std::ios::ate);
      std::printf(
          "%-9s %7ld bytes, %5ld items, %4d names: report of %7ld bytes in %.3f s "
          "(goal 0.2 s), peak memory %ld KB\n",
          s.name, static_cast<long>(in.tellg()), s.items, s.names, static_cast<long>(paper.tellg()),
          seconds, peakKilobytes());
    });
    std::remove(s.name);
  }
  std::remove((std::string(dir) + "/REPORT.PRN").c_str());
  rmdir(dir);
  return 0;
}
