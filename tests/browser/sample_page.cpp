// Writes the page of a program made here for the browser test: a GOTO near
// the top whose target is far down the listing, a GOSUB, names, a missing
// target, awkward text and a long line, so the page's links can be clicked
// whatever the corpus holds.
#include <fstream>
#include <iostream>
#include <string>

#include "export/html_export.h"
#include "model/load_program.h"

int main(int argc, char** argv) {
  using namespace korva;
  if (argc != 2) {
    std::cerr << "usage: sample_page OUT.html\n";
    return 2;
  }
  std::string text = "10 GOTO 1990\r\n20 GOSUB 1980:GOTO 9000\r\n";
  for (int n = 30; n < 1980; n += 10) {
    text += std::to_string(n) + " PRINT \"<b>&amp;\x81\x01</b>\";X\r\n";
    if (n == 1000) text += "1005 REM " + std::string(300, '-') + "\r\n";
  }
  text += "1980 X=X+1:RETURN\r\n1990 GOTO 20\r\n";
  ProgramModel m = loadProgramBytes(text, "SAMPLE<&>.BAS");
  std::ofstream(argv[1], std::ios::binary) << htmlPage(m, {"", "No subroutine graph here."});
  return 0;
}
