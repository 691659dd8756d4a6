#pragma once
// A place in a program's source file: the line of the file (1-based, as
// the text reader delivered it), the column of the first character
// (1-based) and the number of characters as written. The 1986 analysis and
// the interpreter's reading both tell places this way.

namespace korva {

struct SourcePlace {
  long fileLine = 0;
  long column = 0;
  int length = 0;
};

}  // namespace korva
