#pragma once
// The printer, "LPT1:". The sink applies the 80-column rule itself: after
// the 80th character of a line a line end (CR LF) is written at once; a
// line end resets the count. The printer check opens and closes the
// printer and writes nothing.
// Failures: 25 device fault (cannot open or write), 27 out of paper (disk
// full or closed pipe), 24 device timeout.
#include <string_view>

namespace korva {

// The paper both printed forms fill: 66 lines a page, of which the page
// test lets 58 (after the heading) carry text.
constexpr int kPaperLines = 66;
constexpr int kPrinterPageLength = 58;

class Printer {
 public:
  virtual ~Printer() = default;
  virtual void open() = 0;
  virtual void write(std::string_view bytes) = 0;
  // Writes the text and CR LF.
  virtual void writeLine(std::string_view text) = 0;
  virtual void close() = 0;
  // Closes without writing what is still collected (a printer that keeps
  // failing after the user has given up on it); never fails.
  virtual void discard() = 0;
  virtual bool isOpen() const = 0;
};

}  // namespace korva
