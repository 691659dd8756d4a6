// Writes the page of a hand-built program model for the browser test: a
// GOTO near the top whose target is far down the listing, a GOSUB, names,
// a missing target and awkward text, so the page's links can be clicked
// whatever the engine records.
#include <fstream>
#include <iostream>

#include "export/html_export.h"
#include "export/test_model.h"

int main(int argc, char** argv) {
  using namespace korva;
  using namespace korva::testing;
  if (argc != 2) {
    std::cerr << "usage: sample_page OUT.html\n";
    return 2;
  }
  ProgramModel m = modelOf({"10 GOTO 1990", "20 GOSUB 1980:GOTO 9000"}, "SAMPLE<&>.BAS");
  for (int n = 30; n < 1980; n += 10) {
    m.lines.push_back(std::to_string(n) + " PRINT \"<b>&amp;\x81\x01</b>\";X");
    long l = static_cast<long>(m.lines.size());
    m.statements.push_back({n, l, {l, 1, static_cast<int>(std::to_string(n).size())}});
  }
  for (const char* line : {"1980 X=X+1:RETURN", "1990 GOTO 20"}) {
    m.lines.push_back(line);
    long l = static_cast<long>(m.lines.size());
    m.statements.push_back({std::stol(line), l, {l, 1, 4}});
  }
  long last = static_cast<long>(m.lines.size());
  addRef(m, 1, LineRefKind::Goto, "1990");
  addRef(m, 2, LineRefKind::Gosub, "1980");
  addRef(m, 2, LineRefKind::Goto, "9000");
  addRef(m, last, LineRefKind::Goto, "20");
  addName(m, "X", NameCategory::Variable, 2, "X", {3, 4, last - 1});
  addName(m, "GOTO", NameCategory::ReservedWord, 5, "GOTO", {1, 2, last});
  m.diagnostics.push_back({LoadNoteKind::LongLine, NoteSeverity::Warning, "LINE 3 IS LONG", 30, 3});
  std::ofstream(argv[1], std::ios::binary) << htmlPage(m, {"", "No subroutine graph here."});
  return 0;
}
