#pragma once
// The program listing on the printer: the source program with a heading on
// every page of 66 lines, either as it stands (S option) or laid out in
// columns: the statement number right-aligned in columns 1 to 5, the text
// from column 7 (12 with the running line number of the N option), long
// lines continued at the same column and every ELSE on a printed line of
// its own, stepped 5 columns to the right and back.
//
// The layout and the page arithmetic are pure functions over small
// structs, so they can be checked without a printer; ListingRenderer hands
// the printed lines to whoever prints them (the interactive lister, the
// command line).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/devices/clock_reading.h"
#include "platform/devices/printer.h"

namespace korva {

// The longest line the interpreter's own editor takes.
constexpr std::size_t kListingLineLimit = 255;

struct ListingLayout {
  bool numbered = false;  // N option: running line numbers, text from column 12
  bool plain = false;     // S option: lines printed as they stand
};

struct ListingPage {
  int pageNumber = 0;  // raised by 1 for each heading
  int pageLength = kPrinterPageLength;
  int usedLines = 0;  // lines used on the current page, less one
  std::string headingName;
  std::string date;  // "MM-DD-YYYY"
  std::string time;  // "HH:MM:SS"
};

// The source name without a leading drive ("B:PROG.BAS" gives "PROG.BAS").
std::string listingHeadingName(const std::string& sourceName);

// A new page: raises the page number, sets the used lines and returns the
// heading lines (two in the plain form, three in the formatted form).
std::vector<std::string> startListingPage(ListingPage& page, ListingLayout layout);

// The page test before a source line that needs `needed` printed lines:
// empty when it fits; otherwise the empty lines that complete the page and
// the next heading (the page state is advanced accordingly).
std::vector<std::string> makeRoomOnPage(ListingPage& page, ListingLayout layout, int needed);

// The empty lines that complete the current page (at the end of the file).
int linesToCompletePage(const ListingPage& page);

// Printer lines that the given printed lines fill under the 80-column rule:
// a line of n characters takes n / 80 + 1 of them.
int printerLinesNeeded(const std::vector<std::string>& printed);

// Where the ELSE breaks of a line lie: the position (from 1) of the blank
// of " ELSE " or the colon of ":ELSE ", at or after `from`; 0 when none.
long findElseBreak(const std::string& text, long from);

// The line with the contents of string literals and the comment (after
// REM at `start`, or after an apostrophe outside a literal) blanked; it
// serves only to find the ELSE breaks.
std::string elseSearchCopy(const std::string& line, long start);

// One source line as the printed lines it gives (without line ends): the
// line as it stands in the plain form, else the formatted form.
std::vector<std::string> formatSourceLine(const std::string& line, long runningLineNumber,
                                          ListingLayout layout);

// The listing as printed lines (without line ends) handed to `out` one at
// a time: the first heading, every source line, the empty lines that
// complete the last page. The interactive lister and the command line
// both print through it.
class ListingRenderer {
 public:
  using LineOut = std::function<void(const std::string&)>;
  ListingRenderer(const std::string& sourceName, const ClockReading& clock,
                  const ListingLayout& layout, LineOut out);
  void start();
  // A source line, listed whole however long it is.
  void sourceLine(const std::string& line);
  void finish();

 private:
  void lines(const std::vector<std::string>& texts);

  ListingPage page_;
  ListingLayout layout_;
  LineOut out_;
  long runningLineNumber_ = 0;
};

}  // namespace korva
