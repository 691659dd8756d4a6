/*
 * Lays the report out in pages on up to two devices, keeping a separate line count, page number
 * and set of footnote marks for each. Callers run openDevices once, then for each section
 * startSection, bodyLine for each line, and endSection. Each step loops over the devices from
 * first_ to last_, and text for either device leaves through emit. emit does not count lines: the
 * callers keep lineCount, which decides page breaks, filling and the length of the printed foot.
 */
#include "report/report_pages.h"

#include "platform/devices/number_field.h"
#include "formats/xref/xref_layout.h"

namespace korva {

namespace {

constexpr const char* kReportTitle =
    "      * * * B A S I C   C R O S S   R E F E R E N C E   L I S T I N G * * *";
constexpr const char* kMissingFootnote = "* Statement number does not exist   ";
constexpr const char* kInvalidFootnote = "***** Reference to invalid statement number";
// Where lineCount starts on a page with a full heading. On the screen, four heading rows and 22 -
// 3 = 19 body lines make 23 rows; a later screen page starts at 0 and has one title row and 22
// body lines, again 23.
constexpr int kScreenHeadingCount = 3;
constexpr int kPrinterHeadingCount = 2;
constexpr int kFootLines = 6;

// Left-aligned in a field of `width`, padded with blanks or cut.
std::string fitted(const std::string& text, size_t width) {
  std::string s = text.substr(0, width);
  s.resize(width, ' ');
  return s;
}

}  // namespace

// The name is cut or padded to a fixed width, so the date, time and page number keep their columns
// whatever its length.
std::string pageHeadingLine(const PageHeading& heading, int pageNumber) {
  return "  BASIC Program file:  " + fitted(heading.name, kSourceNameLength) + "     " +
         heading.date + "  " + heading.time + "     Page " + numberField(pageNumber, 3);
}

std::string sectionTitle(ReportSection section) {
  switch (section) {
    case ReportSection::Statements:
      return "Statement    Reference";
    case ReportSection::ReservedWords:
      return "Reserved Word    Reference";
    case ReportSection::Variables:
      return "Variable         Reference";
    case ReportSection::IoItems:
      return "I/O Related      Reference";
  }
  return "";
}

// Only stores its arguments; the range of active devices is not worked out until openDevices. The
// screen and the printer stay the caller's and must outlive this object.
ReportPages::ReportPages(ReportScreen& screen, Printer& printer, PageHeading heading, bool onScreen,
                         bool onPrinter)
    : screen_(&screen),
      onScreen_(onScreen),
      onPrinter_(onPrinter),
      printer_(printer),
      heading_(std::move(heading)) {}

ReportPages::ReportPages(Printer& printer, PageHeading heading)
    : screen_(nullptr), printer_(printer), heading_(std::move(heading)) {}

// With a screen the operation may run more than once, so it must be repeatable as a whole.
void ReportPages::guardPrinter(const std::function<void()>& operation) {
  if (screen_ == nullptr) {
    operation();
    return;
  }
  screen_->guardPrinter(operation);
}

void ReportPages::openDevices() {
  // Clears counts, marks and page numbers, so numbering starts again at page 1.
  devices_ = {};
  state(kScreenDevice).pageLength = kScreenPageLength;
  state(kPrinterDevice).pageLength = kPrinterPageLength;
  if (screen_ == nullptr) {
    first_ = last_ = kPrinterDevice;
    printer_.open();
    return;
  }
  // Both devices give the range 0 to 1, the screen alone 0 to 0, the printer alone 1 to 1. Neither
  // gives 1 to 0, an empty range in which every device loop does nothing.
  first_ = onScreen_ ? kScreenDevice : kPrinterDevice;
  last_ = onPrinter_ ? kPrinterDevice : kScreenDevice;
  // The printer is opened only when it prints: opening a printer that
  // is a pipe to a command would start a print job for nothing.
  if (last_ == kPrinterDevice && first_ <= last_) guardPrinter([&] { printer_.open(); });
}

// The screen gets one print call for each piece between '\n' characters. The printer gets a single
// write with each '\n' turned into CR LF.
void ReportPages::emit(int d, const std::string& text, bool lineEnd) {
  if (d == kScreenDevice) {
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
      screen_->print(std::string_view(text).substr(start, end - start), true);
    screen_->print(std::string_view(text).substr(start), lineEnd);
    return;
  }
  std::string bytes;
  bytes.reserve(text.size() + 8);
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    bytes.append(text, start, end - start).append("\r\n");
  bytes.append(text, start);
  if (lineEnd) bytes += "\r\n";
  // The whole line goes again after a printer failure.
  guardPrinter([&] { printer_.write(bytes); });
}

// Counts the page before printing it, so the first is page 1. The section title is left to the
// caller.
void ReportPages::pageHeading(int d) {
  DeviceState& st = state(d);
  ++st.pageNumber;
  emit(d, pageHeadingLine(heading_, st.pageNumber), true);
  emptyLine(d);
  emit(d, kReportTitle, true);
  st.lineCount = d == kScreenDevice ? kScreenHeadingCount : kPrinterHeadingCount;
}

void ReportPages::startSection(ReportSection section) {
  // Set before any body line, because pageBreak and endSection choose the title, footnotes and
  // pager by it.
  section_ = section;
  for (int d = first_; d <= last_; ++d) {
    pageHeading(d);
    emit(d, sectionTitle(section), true);
  }
}

// Prints nothing when no mark is set. Otherwise only the empty line is counted, and the text is
// left without a line end for the next empty line to close. Both notes together take 36 + 43 = 79
// columns, so they stay on one row.
bool ReportPages::footnoteBlock(int d) {
  DeviceState& st = state(d);
  if (!st.missingMark && !st.invalidMark) return false;
  emptyLine(d);
  ++st.lineCount;
  std::string text;
  if (st.missingMark) text += kMissingFootnote;
  if (st.invalidMark) text += kInvalidFootnote;
  st.missingMark = st.invalidMark = false;
  emit(d, text, false);
  return true;
}

// The empty lines at the foot of a printed page. Lines counted past the
// page length (the footnote block's empty line at a full page) stand in
// the foot already, so that the page stays 66 lines; the first empty line
// also ends an open footnote line.
int ReportPages::footLines(int d) {
  const DeviceState& st = state(d);
  // A footnote on a full page puts lineCount one past pageLength, so five foot lines remain
  // instead of six.
  int over = st.lineCount > st.pageLength ? st.lineCount - st.pageLength : 0;
  return over < kFootLines ? kFootLines - over : 0;
}

void ReportPages::printFoot(int d, int lines) {
  for (int i = 0; i < lines; ++i) emptyLine(d);
}

void ReportPages::pageBreak(int d) {
  DeviceState& st = state(d);
  // Must come before footLines, since the block's empty line raises lineCount; the foot in turn
  // must be worked out before the count is reset.
  if (section_ == ReportSection::Statements) footnoteBlock(d);
  int foot = footLines(d);
  st.lineCount = 0;
  if (d == kScreenDevice) {
    ++st.pageNumber;
    screen_->pageFull();
    // Filling all 80 columns takes the cursor to the next row, so no line end is sent.
    emit(d, fitted(sectionTitle(section_), 80), false);
    return;
  }
  printFoot(d, foot);
  pageHeading(d);
  emit(d, sectionTitle(section_), true);
}

// Renders the line to measure it, and again after a page break, when the text and its length may
// differ. The callback can therefore run twice for one device and must not change state.
void ReportPages::bodyLineOn(int d, const RenderBody& render) {
  DeviceState& st = state(d);
  BodyText body = render(false);
  int lines = body.line.printedLines();
  if (st.lineCount >= st.pageLength || st.lineCount + lines > st.pageLength) {
    // A line of several printed lines that does not fit: the rest of the
    // page stays empty.
    for (; st.lineCount < st.pageLength; ++st.lineCount) emptyLine(d);
    pageBreak(d);
    body = render(true);
    lines = body.line.printedLines();
  }
  st.lineCount += lines;
  emit(d, body.line.text(), true);
  // Marks are merged only after a possible break, so they belong to the page that really holds the
  // line.
  st.missingMark = st.missingMark || body.missing;
  st.invalidMark = st.invalidMark || body.invalid;
}

void ReportPages::bodyLine(const RenderBody& render) {
  if (screen_ != nullptr) screen_->checkTrap();
  for (int d = first_; d <= last_; ++d) bodyLineOn(d, render);
}

// The footnotes come first, because their empty line counts towards filling the page and the
// filling ends their open line.
void ReportPages::endSection() {
  if (section_ == ReportSection::Statements)
    for (int d = first_; d <= last_; ++d) footnoteBlock(d);
  for (int d = first_; d <= last_; ++d) {
    DeviceState& st = state(d);
    for (; st.lineCount < st.pageLength; ++st.lineCount) emptyLine(d);
  }
  if (first_ == kScreenDevice && first_ <= last_) {
    if (section_ == ReportSection::IoItems) {
      screen_->lastPage();
    } else {
      screen_->pageFull();
      // A row of blanks moves the cursor on to a fresh row for the next section's heading.
      emit(kScreenDevice, std::string(80, ' '), false);
    }
  }
  if (last_ == kPrinterDevice && first_ <= last_)
    printFoot(kPrinterDevice, footLines(kPrinterDevice));
}

}  // namespace korva
