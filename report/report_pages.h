#pragma once
// The pages of the cross-reference report on its two devices, the screen
// and the printer: the page heading, the page break before a body line,
// the footnote block of the statement-reference section, the end of a
// section, and the screen pager at each full screen page.
//
// A printed page is always 66 lines: a body line counts as the printed
// lines it takes (a tab that ends the line, a text that wraps at column
// 80), and a line that would not fit on the rest of the page goes to the
// next page after the page has been filled with empty lines.
#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "platform/devices/printer.h"
#include "report/report_text.h"

namespace korva {

enum class ReportSection { Statements, ReservedWords, Variables, IoItems };

constexpr int kScreenDevice = 0;
constexpr int kPrinterDevice = 1;
constexpr int kScreenPageLength = 22;

// The screen side of the report and the printer's error recovery, which
// only the interactive lister has; the printed report of the command line
// has neither, and every printer failure reaches its caller.
class ReportScreen {
 public:
  virtual ~ReportScreen() = default;
  // Text at the cursor of the screen, with or without a line end.
  virtual void print(std::string_view text, bool lineEnd) = 0;
  // A boundary for the F10 trap, before each body line.
  virtual void checkTrap() = 0;
  // A full screen page: the pager waits as the user chooses, then the
  // cursor stands at the start of the last scrolling row.
  virtual void pageFull() = 0;
  // After the last section: the last prompt and its wait.
  virtual void lastPage() = 0;
  // A printer operation under the error recovery (retried after a failure).
  virtual void guardPrinter(const std::function<void()>& operation) = 0;
};

struct DeviceState {
  int lineCount = 0;
  int pageLength = 0;
  int pageNumber = 0;
  bool missingMark = false;  // a statement marked as not existing is on the page
  bool invalidMark = false;  // the invalid-number group is on the page
};

// The values of the cross-reference file's header that the headings show.
struct PageHeading {
  std::string name;  // source name, trailing blanks and drive removed
  std::string date;
  std::string time;
};

// The first line of a page heading.
std::string pageHeadingLine(const PageHeading& heading, int pageNumber);
std::string sectionTitle(ReportSection section);

// One device's copy of a body line, and the marks it sets on that device.
struct BodyText {
  LineText line;
  bool missing = false;
  bool invalid = false;
};
// Gives a device's copy of a body line; afterBreak is set when the line is
// the first body line after a page break on that device.
using RenderBody = std::function<BodyText(bool afterBreak)>;

class ReportPages {
 public:
  // The report on the screen, the printer or both (neither: nothing).
  ReportPages(ReportScreen& screen, Printer& printer, PageHeading heading, bool onScreen,
              bool onPrinter);
  // The printed report alone, with no screen, no F10 trap and no error
  // recovery: every failure of the printer reaches the caller.
  ReportPages(Printer& printer, PageHeading heading);

  // Sets up both devices and opens the printer when it is active.
  void openDevices();
  // The page heading and the section title on each active device.
  void startSection(ReportSection section);
  // A body line on each active device, with the page break before it when
  // it is due; a boundary for the F10 trap.
  void bodyLine(const RenderBody& render);
  // The footnote block (statement-reference section), the empty lines that
  // fill the last page, the screen pager or the final prompt, and the foot
  // of the printed page.
  void endSection();

  const DeviceState& device(int d) const { return devices_[static_cast<size_t>(d)]; }
  int firstDevice() const { return first_; }
  int lastDevice() const { return last_; }

 private:
  DeviceState& state(int d) { return devices_[static_cast<size_t>(d)]; }
  void bodyLineOn(int d, const RenderBody& render);
  void pageBreak(int d);
  void pageHeading(int d);
  bool footnoteBlock(int d);
  int footLines(int d);
  void printFoot(int d, int lines);
  void emit(int d, const std::string& text, bool lineEnd);
  void emptyLine(int d) { emit(d, "", true); }

  void guardPrinter(const std::function<void()>& operation);

  ReportScreen* screen_;  // null for the printed report alone
  bool onScreen_ = false;
  bool onPrinter_ = true;
  Printer& printer_;
  PageHeading heading_;
  std::array<DeviceState, 2> devices_{};
  int first_ = kScreenDevice;
  int last_ = kScreenDevice;
  ReportSection section_ = ReportSection::Statements;
};

}  // namespace korva
