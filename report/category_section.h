#pragma once
// The category sections (reserved words, variables, input/output items):
// a name entry's display name, and its lines of references in slots of
// seven columns, nine slots to a line.
#include <functional>
#include <string>
#include <vector>

#include "formats/xref/display_name.h"
#include "formats/xref/xref_layout.h"
#include "report/report_pages.h"

namespace korva {

constexpr int kLastSlot = 9;
constexpr int kContinuationColumn = 17;
// A longer display name leaves no slot on its own line: it is printed on
// a line of its own and its references follow on continuation lines.
constexpr size_t kLongestNameWithReferences = 70;

struct NameLine {
  std::string name;  // empty on a continuation line
  int refColumn = kContinuationColumn;
  std::vector<int> refs;  // statement numbers
};

// The lines of one entry, in order.
void layoutNameLines(const std::string& display, const std::vector<int16_t>& references,
                     const std::function<void(const NameLine&)>& emit);

// A device's copy of the line; after a page break a continuation line gets
// the last name printed in front of it.
BodyText renderNameLine(const NameLine& line, const std::string& lastName, bool afterBreak);

}  // namespace korva
