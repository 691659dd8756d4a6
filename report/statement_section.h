#pragma once
// The statement-reference section: the statement items of the file, group
// by group (one target each), become lines of a number column and up to
// ten references. A statement that exists shows its number, one that is
// referred to but does not exist its number and "*", the references to
// invalid numbers "*****"; a second definition shows as "   DUPL".
#include <functional>
#include <optional>
#include <vector>

#include "formats/xref/xref_facts.h"
#include "formats/xref/xref_layout.h"
#include "report/report_pages.h"

namespace korva {

constexpr int kStatementRefsPerLine = 10;
// A reference number that stands for a duplicate definition: a second
// definition item, whose source field is the definition marker.
constexpr int kDuplicateDefinition = static_cast<int>(unbiased(kDefinitionMarker));

struct StatementLine {
  // The number column: 0 to 65529 a statement, negative a statement that
  // does not exist (its number is -value - 1), anything else the group of
  // references to invalid numbers.
  int number = 0;
  bool continuation = false;  // a further line of the same group
  int savedNumber = 0;        // the group's number column, for a continuation
  std::vector<int> refs;      // statement numbers, kDuplicateDefinition
};

// A device's copy of the line; after a page break a continuation line
// shows its group's number column again, with its marks.
BodyText renderStatementLine(const StatementLine& line, bool afterBreak);

// Turns the items into lines, in file order.
class StatementLines {
 public:
  using Emit = std::function<void(const StatementLine&)>;
  explicit StatementLines(Emit emit) : emit_(std::move(emit)) {}

  void take(const StatementItem& item);
  // After the last item: the line still pending, if any.
  void finish();

 private:
  void addReference(int16_t source);
  void printLine();

  Emit emit_;
  std::optional<int16_t> target_;
  StatementLine line_;
  bool pending_ = false;
};

}  // namespace korva
