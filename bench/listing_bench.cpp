// Lists a generated program of 65,529 lines to a printer file, in the
// formatted form, with running line numbers and in the plain form, and
// prints the time each took. Goal: under 0.2 s each. The same listings
// into a printer held in memory show what the layout itself costs, apart
// from the printer file's one write per printed line.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "platform/terminal/console.h"
#include "platform/terminal/headless_terminal.h"
#include "platform/terminal/platform.h"
#include "testing/memory_disk.h"
#include "testing/memory_printer.h"
#include "faces/lister/listing_job.h"

namespace {

// Failures end the benchmark: nothing here should fail.
struct RethrowingHandler : korva::ErrorHandler {
  void handle(const korva::BasicError& e, korva::Operation) override { throw e; }
};

std::string generatedProgram() {
  const char* bodies[] = {
      " PRINT \"THE VALUE IS\";X:X=X+1",
      " IF A THEN 20 ELSE IF B THEN 30 ELSE PRINT \"ELSE\" ' REMARK ELSE",
      " REM A REMARK WITH ELSE IN IT",
      " FOR I=1 TO 10:A(I)=B(I)*2+C(I)/3-D(I)^2:NEXT I:GOSUB 1000:ON X GOTO 10,20,30,40,50",
      " A$=\"IT'S\":IF A$=\"\" THEN 10:ELSE GOTO 20",
  };
  std::string bytes;
  for (long n = 1; n <= 65529; ++n) {
    bytes += std::to_string(n) + bodies[n % 5] + "\r\n";
  }
  return bytes + "\x1a";
}

// An empty path lists into memory.
double listOnce(korva::MemoryDisk& disk, const std::string& printerPath, int runningNumbers,
                int asStored) {
  korva::HeadlessTerminal terminal([] { return -1; }, [](const std::string&) {}, "",
                                   "03-07-1986 10:11:12");
  korva::Console console(terminal);
  std::unique_ptr<korva::Printer> printer;
  if (printerPath.empty()) {
    printer = std::make_unique<korva::MemoryPrinter>();
  } else {
    std::remove(printerPath.c_str());
    printer = korva::makePrinter(printerPath);
  }
  RethrowingHandler handler;
  korva::ListingJob run{console, disk, *printer, handler, runningNumbers, asStored, "PROG.BAS"};
  const auto start = std::chrono::steady_clock::now();
  korva::printProgramListing(run);
  printer->close();
  const auto end = std::chrono::steady_clock::now();
  return std::chrono::duration<double>(end - start).count();
}

}  // namespace

int main() {
  korva::MemoryDisk disk;
  disk.setFile("PROG.BAS", generatedProgram());
  const std::string printerPath = "/tmp/korva_listing_bench_" + std::to_string(getpid()) + ".prn";

  struct Form {
    const char* name;
    int runningNumbers;
    int asStored;
  } forms[] = {{"formatted", 0, 0}, {"running line numbers", 1, 0}, {"plain", 0, 1}};
  std::printf("Listing 65529 lines (best of 3; goal under 0.2 s to the printer file)\n");
  std::printf("  %-22s %12s %12s\n", "form", "printer file", "memory");
  for (const Form& form : forms) {
    double best[2] = {1e9, 1e9};
    for (int round = 0; round < 3; ++round) {
      for (int target = 0; target < 2; ++target) {
        double t =
            listOnce(disk, target == 0 ? printerPath : "", form.runningNumbers, form.asStored);
        if (t < best[target]) best[target] = t;
      }
    }
    std::printf("  %-22s %10.3f s %10.3f s\n", form.name, best[0], best[1]);
  }
  std::remove(printerPath.c_str());
  return 0;
}
