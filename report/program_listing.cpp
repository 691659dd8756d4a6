#include "report/program_listing.h"

#include <algorithm>
#include <memory>

#include "platform/devices/column_rule.h"
#include "platform/devices/dos_name.h"
#include "platform/devices/number_field.h"
#include "formats/xref/xref_layout.h"

namespace korva {

namespace {

// Positions are counted from 1, as in the line as the user sees it.
using Pos = long;

constexpr int kIndentWithoutNumbers = 7;
constexpr int kIndentWithNumbers = 12;
constexpr int kIndentTurn = 37;
constexpr int kIndentStep = 5;
constexpr int kLastTextColumn = 79;

const char kHeadingStart[] = "  BASIC Program file:  ";
const char kTitleNumbered[] = "Line     * * * * B A S I C   P R O G R A M   L I S T I N G * * * *";
const char kTitle[] = "         * * * * B A S I C   P R O G R A M   L I S T I N G * * * *";

// A "\ \" field: left-aligned, padded with blanks or cut to the width.
std::string textField(const std::string& text, std::size_t width) {
  std::string field = text.substr(0, width);
  field.resize(width, ' ');
  return field;
}

Pos length(const std::string& s) {
  return static_cast<Pos>(s.size());
}

// The number a line starts with, as the digits to print.
struct LeadingNumber {
  std::string digits = "0";  // without leading zeros; "0" for none
  Pos afterDigits = 1;       // position after the digit run
  bool present = false;      // false: the line carries no statement number
};

LeadingNumber leadingNumber(const std::string& line) {
  LeadingNumber number;
  Pos p = 1;
  while (p <= length(line) && line[p - 1] == ' ') ++p;
  std::string digits;
  while (p <= length(line) && line[p - 1] >= '0' && line[p - 1] <= '9') {
    if (!(digits.empty() && line[p - 1] == '0')) digits += line[p - 1];
    ++p;
  }
  if (!digits.empty()) number.digits = digits;
  number.afterDigits = p;
  number.present = !(digits.empty() && (line.empty() || line[0] != '0'));
  return number;
}

// Printed unchanged: a five-digit number, one blank, text without ELSE
// that fits on one printed line (its own blanks kept).
bool printsUnchanged(const std::string& line, const LeadingNumber& number, Pos rawElse,
                     ListingLayout layout) {
  return !layout.numbered && number.digits.size() > 4 && line.size() < 80 && rawElse == 0 &&
         line.size() >= 7 && line[6] == ' ';
}

struct Segment {
  int indent = 0;
  Pos start = 1;
  Pos length = 0;
};

struct Cutter {
  const std::string& line;
  std::string searchCopy{};  // empty when the line holds no ELSE at all
  Pos nextElse = 0;
  int indent = 0;
  int step = 0;
  bool numbered = false;

  void findNextElse(Pos from) {
    nextElse = searchCopy.empty() ? 0 : findElseBreak(searchCopy, from);
    if (nextElse == 0) nextElse = length(line);
  }
  void chooseStep() {
    if (indent == kIndentWithoutNumbers || (numbered && indent == kIndentWithNumbers)) {
      step = kIndentStep;
    } else if (indent == kIndentTurn) {
      step = -kIndentStep;
    }
  }
};

std::vector<Segment> cutIntoSegments(Cutter& cut, Pos start) {
  std::vector<Segment> segments;
  const Pos n = length(cut.line);
  for (;;) {
    cut.chooseStep();
    Pos end = std::min({start - cut.indent + kLastTextColumn, cut.nextElse, n});
    segments.push_back({.indent = cut.indent, .start = start, .length = end - start + 1});
    if (end >= n) break;
    bool elseBreak = end == cut.nextElse;
    if (elseBreak) cut.indent += cut.step;
    start = end + 1;
    if (elseBreak) cut.findNextElse(end + 6);
  }
  return segments;
}

// The segment's characters, a blank at either end shown as "_".
std::string segmentText(const std::string& line, const Segment& segment) {
  std::string piece = line.substr(static_cast<std::size_t>(segment.start - 1),
                                  static_cast<std::size_t>(segment.length));
  if (!piece.empty() && piece.front() == ' ') piece.front() = '_';
  if (!piece.empty() && piece.back() == ' ') piece.back() = '_';
  return piece;
}

// Prints the number columns and the segments as lines. Advancing to a
// column the text has already passed ends the line first.
std::vector<std::string> layOut(const std::string& line, const std::string& numberColumns,
                                const std::vector<Segment>& segments) {
  std::vector<std::string> printed;
  std::string current = numberColumns;
  for (const Segment& segment : segments) {
    const std::size_t column = static_cast<std::size_t>(segment.indent);
    if (current.size() + 1 > column) {
      printed.push_back(current);
      current.clear();
    }
    current.append(column - 1 - current.size(), ' ');
    current += segmentText(line, segment);
    printed.push_back(std::move(current));
    current.clear();
  }
  return printed;
}

std::vector<std::string> formattedLines(const std::string& line, long runningLineNumber,
                                        ListingLayout layout) {
  const LeadingNumber number = leadingNumber(line);
  const std::size_t firstBlank = line.find(' ');
  const Pos firstElseSearch = firstBlank == std::string::npos ? 1 : Pos(firstBlank) + 2;
  const Pos rawElse = findElseBreak(line, firstElseSearch);
  if (printsUnchanged(line, number, rawElse, layout)) return {line};

  // The text starts after the first blank; but never after the end of the
  // number, so that text joined to its number ("10PRINT X") is all kept.
  Pos start = number.present ? std::min(firstElseSearch, number.afterDigits) : 1;
  while (start <= length(line) && line[start - 1] == ' ') ++start;

  Cutter cut{.line = line,
             .indent = layout.numbered ? kIndentWithNumbers : kIndentWithoutNumbers,
             .numbered = layout.numbered};
  if (rawElse != 0) cut.searchCopy = elseSearchCopy(line, start);
  cut.findNextElse(firstElseSearch);
  const std::vector<Segment> segments = cutIntoSegments(cut, start);

  std::string numberColumns;
  if (layout.numbered) numberColumns = numberField(runningLineNumber, 4) + " ";
  numberColumns += number.present ? numberField(number.digits, 5) : std::string(5, ' ');
  return layOut(line, numberColumns, segments);
}

}  // namespace

std::string listingHeadingName(const std::string& sourceName) {
  return withoutDrive(sourceName);
}

std::vector<std::string> startListingPage(ListingPage& page, ListingLayout layout) {
  ++page.pageNumber;
  std::vector<std::string> heading;
  heading.push_back(kHeadingStart + textField(page.headingName, kSourceNameLength) + "     " +
                    page.date + "  " + page.time + "     PAGE " + numberField(page.pageNumber, 3));
  heading.emplace_back();
  page.usedLines = 1;
  if (layout.plain) return heading;
  page.usedLines = 2;
  heading.emplace_back(layout.numbered ? kTitleNumbered : kTitle);
  return heading;
}

int linesToCompletePage(const ListingPage& page) {
  return std::max(0, page.pageLength - page.usedLines + 7);
}

std::vector<std::string> makeRoomOnPage(ListingPage& page, ListingLayout layout, int needed) {
  if (needed + page.usedLines < page.pageLength + 2) return {};
  std::vector<std::string> lines(static_cast<std::size_t>(linesToCompletePage(page)));
  std::vector<std::string> heading = startListingPage(page, layout);
  lines.insert(lines.end(), heading.begin(), heading.end());
  return lines;
}

int printerLinesNeeded(const std::vector<std::string>& printed) {
  int lines = 0;
  for (const std::string& text : printed) lines += static_cast<int>(text.size() / 80) + 1;
  return lines;
}

long findElseBreak(const std::string& text, long from) {
  // The break lies before "ELSE ", so the word itself starts at index
  // `from` (counted from 0) or later.
  std::size_t i = text.find("ELSE ", static_cast<std::size_t>(std::max(from, 1L)));
  while (i != std::string::npos) {
    if (text[i - 1] == ' ' || text[i - 1] == ':') return static_cast<long>(i);
    i = text.find("ELSE ", i + 1);
  }
  return 0;
}

std::string elseSearchCopy(const std::string& line, long start) {
  std::string copy = line;
  const std::size_t from = static_cast<std::size_t>(std::max(start, 1L) - 1);
  auto blank = [&](std::size_t first, std::size_t last) {  // [first, last)
    std::fill(copy.begin() + long(first), copy.begin() + long(last), ' ');
  };
  if (line.compare(std::min(from, line.size()), 4, "REM ") == 0) {
    blank(from, copy.size());
    return copy;
  }
  std::size_t q = from;
  for (;;) {
    const std::size_t quote = line.find('"', q);
    const std::size_t apostrophe = line.find('\'', q);
    if (apostrophe != std::string::npos && (quote == std::string::npos || apostrophe < quote)) {
      blank(apostrophe, copy.size());
      break;
    }
    if (quote == std::string::npos) break;
    const std::size_t closing = line.find('"', quote + 1);
    if (closing == std::string::npos) {
      blank(quote + 1, copy.size());
      break;
    }
    blank(quote + 1, closing);
    q = closing + 1;
  }
  return copy;
}

std::vector<std::string> formatSourceLine(const std::string& line, long runningLineNumber,
                                          ListingLayout layout) {
  if (layout.plain) return {line};
  return formattedLines(line, runningLineNumber, layout);
}

ListingRenderer::ListingRenderer(const std::string& sourceName, const ClockReading& clock,
                                 const ListingLayout& layout, LineOut out)
    : layout_(layout), out_(std::move(out)) {
  page_.headingName = listingHeadingName(sourceName);
  page_.date = clock.date;
  page_.time = clock.time;
}

void ListingRenderer::lines(const std::vector<std::string>& texts) {
  for (const std::string& text : texts) out_(text);
}

void ListingRenderer::start() {
  lines(startListingPage(page_, layout_));
}

void ListingRenderer::sourceLine(const std::string& line) {
  ++runningLineNumber_;
  const std::vector<std::string> printed = formatSourceLine(line, runningLineNumber_, layout_);
  const int needed = printerLinesNeeded(printed);
  const int headingLines = layout_.plain ? 1 : 2;
  if (needed + headingLines < page_.pageLength + 2) {
    lines(makeRoomOnPage(page_, layout_, needed));
    lines(printed);
    page_.usedLines += needed;
    return;
  }
  // A line longer than a page goes on over the page breaks, in pieces of
  // one printer line each, so that every page stays whole.
  constexpr std::size_t kPiece = kPrinterWidth - 1;
  for (const std::string& text : printed) {
    for (std::size_t from = 0; from == 0 || from < text.size(); from += kPiece) {
      lines(makeRoomOnPage(page_, layout_, 1));
      out_(text.substr(from, kPiece));
      page_.usedLines += 1;
    }
  }
}

void ListingRenderer::finish() {
  lines(std::vector<std::string>(static_cast<std::size_t>(linesToCompletePage(page_))));
}

}  // namespace korva
