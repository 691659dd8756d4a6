// The analyser as the tests of a killed run start it: the same program,
// its disk wrapped so that it stops itself with SIGKILL right after the
// n-th record write, n given by KORVA_TEST_KILL_AFTER_RECORD_WRITES
// (unset or 0: never). Only the tests build and run this program.
#include <cstdlib>
#include <memory>

#include "faces/menu/analyser_app.h"
#include "testing/killing_disk.h"

int main(int argc, char** argv) {
  const char* value = std::getenv("KORVA_TEST_KILL_AFTER_RECORD_WRITES");
  long n = value == nullptr ? 0 : std::strtol(value, nullptr, 10);
  return korva::runAnalyser(argc, argv, [n](std::unique_ptr<korva::Disk> disk) {
    return std::make_unique<korva::KillingDisk>(std::move(disk), n);
  });
}
