/*
 * Starts the lister: a lone --help, -h or --version is answered on standard output with status 0,
 * and every other command line goes unchanged to runLister, whose result is the exit status.
 */
#include <cstdio>
#include <string>

#include "platform/devices/options.h"
#include "platform/devices/versions.h"
#include "faces/lister/lister_app.h"

namespace {

constexpr const char* kListerName = "korvatx1";

void print(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
}

std::string helpText() {
  return std::string(kListerName) +
         ", the lister of korvatex: lists a program and shows or prints its cross-reference "
         "report. korvatex starts it from its menu (F2, F3, F4) with the hand-off file "
         "KO$VATEX.nnn in the current directory; it is not started by hand.\n" +
         korva::usageText(kListerName) +
         "\nkorvatx1 --help, korvatx1 --version. For a listing or a report from the shell, use "
         "korvatex list and korvatex report (man korvatex).\n";
}

}  // namespace

int main(int argc, char** argv) {
  // Only a single argument is looked at here: korvatx1 --help X has argc 3 and goes whole to the
  // lister.
  if (argc == 2) {
    std::string only = argv[1];
    if (only == "--help" || only == "-h") {
      print(helpText());
      return 0;
    }
    if (only == "--version") {
      print(korva::versionText(kListerName));
      return 0;
    }
  }
  return korva::runLister(argc, argv);
}
