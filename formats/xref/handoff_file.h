#pragma once
// The hand-off file that passes the menu choices, options and file names
// from the analyser to the lister, and the return file that the lister
// leaves for the analyser. Both are text files of quoted texts and decimal
// numbers separated by commas, lines ended by CR LF, closed with 1Ah.
//
//   line 1  "<hand-off magic>"
//   line 2  the ten frozen selections of F1 to F10
//   line 3  the eight options (level, N, S, 0, and S, R, V, I)
//   line 4  "<source name>","<cross-reference name>","<time>","<date>"
//
// The return file holds line 1 alone.
#include <array>
#include <string>
#include <vector>

#include "platform/devices/disk.h"

namespace korva {

// The actions of the analyser's main menu, by the number of the function
// key that selects them.
enum class MenuChoice {
  Process = 1,        // F1: process the source program
  ListSource = 2,     // F2: list the source program on the printer
  ScreenReport = 3,   // F3: list the cross reference on the screen
  PrinterReport = 4,  // F4: list the cross reference on the printer
  Perform = 10,       // F10: perform the selected actions or end
};

constexpr int functionKeyOf(MenuChoice choice) {
  return static_cast<int>(choice);
}

// A search for a hand-off file name moves on to the next number: the file
// of this number is empty or not the one searched for. Thrown by the error
// handlers of both programs, caught by their searches.
struct HandOffNextNumber {};

struct HandOff {
  std::array<int, 10> selections{};  // F1 to F10, in key order
  bool selected(MenuChoice choice) const {
    return selections[static_cast<size_t>(functionKeyOf(choice) - 1)] != 0;
  }
  std::array<int, 8> options{};      // level, N, S, 0, S, R, V, I
  std::array<std::string, 4> texts;  // source name, xref name, time, date
};

// The number of the first hand-off file either program looks for.
constexpr long kFirstHandOffNumber = 101;

// "KO$VATEX." followed by the last three digits of the number:
// 101 -> KO$VATEX.101, 1000 -> KO$VATEX.000.
std::string handOffFileName(long number);

// The four lines of a hand-off file, without line ends.
std::vector<std::string> formatHandOff(const HandOff& handOff);
// Writes the four lines; the caller closes the writer (which appends 1Ah).
void writeHandOff(TextWriter& writer, const HandOff& handOff);
// Writes the return file's one line; the caller closes the writer.
void writeReturnFile(TextWriter& writer);

// Reads items the way a BASIC INPUT# statement does, across lines: blanks
// before an item are skipped; an item that begins with a double quote runs
// to the next double quote (a comma inside is harmless) and the rest of the
// item up to the next comma or line end is passed over; any other item runs
// to the next comma or line end, trailing blanks removed. A line end ends
// an item. When the items run out, BasicError 62 (input past end).
class HandOffItemReader {
 public:
  explicit HandOffItemReader(TextReader& reader) : reader_(reader) {}
  std::string readText();
  // A number item: leading blanks, an optional sign, decimal digits; an
  // item that does not begin with a number reads as 0.
  int readNumber();

 private:
  TextReader& reader_;
  std::string line_;
  size_t pos_ = 0;
  bool haveLine_ = false;  // false: the next item starts on a new line
};

// The first item of a file (the magic test of the start-up search and of
// the lister's search); BasicError 62 when the file is empty.
std::string readFirstItem(TextReader& reader);

// Reads the ten selections, eight options and four texts that follow the
// first item.
HandOff readHandOffBody(HandOffItemReader& items);

}  // namespace korva
