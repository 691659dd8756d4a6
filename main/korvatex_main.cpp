#include "faces/menu/analyser_app.h"
#include "faces/cli/command_line.h"

// A first argument that is a word (a command, known or not) or --help,
// --version starts the command line; options alone are the interactive
// analyser's.
int main(int argc, char** argv) {
  if (korva::isCommandLine(argc, argv)) return korva::runCommandLineMain(argc, argv);
  return korva::runAnalyser(argc, argv);
}
