#include "analyser/menu/analyser_app.h"
#include "cli/command_line.h"

// A first argument that names a command (or --help, --version) starts the
// command line; anything else is the interactive analyser.
int main(int argc, char** argv) {
  if (korva::isCommandLine(argc, argv)) return korva::runCommandLineMain(argc, argv);
  return korva::runAnalyser(argc, argv);
}
