/*
 * Collects consecutive items with the same target into lines of up to ten references, and renders
 * such a line for one device. StatementLines holds back the current line until it is full, the
 * target changes or finish is called.
 */
#include "report/statement_section.h"

#include "platform/devices/number_field.h"
#include "formats/xref/xref_facts.h"

namespace korva {

BodyText renderStatementLine(const StatementLine& line, bool afterBreak) {
  BodyText body;
  // Nine blanks stand in for the number column. With ten references of seven columns a full line
  // takes 9 + 70 = 79 columns and does not wrap.
  if (line.continuation && !afterBreak) {
    body.line.add("         ");
  } else {
    int number = line.continuation ? line.savedNumber : line.number;
    if (number >= 0 && number <= kMaxStatementNumber) {
      body.line.add(numberField(number, 5) + "    ");
    } else if (number < 0) {
      body.line.add(numberField(-static_cast<long>(number) - 1, 5) + "*   ");
      body.missing = true;
    } else {
      body.line.add("*****    ");
      body.invalid = true;
    }
  }
  for (int ref : line.refs)
    body.line.add(ref == kDuplicateDefinition ? "   DUPL" : numberField(ref, 7));
  return body;
}

void StatementLines::addReference(int16_t source) {
  line_.refs.push_back(static_cast<int>(unbiased(source)));
  pending_ = true;
  // A full line goes out at once and clears pending_, so a group of exactly ten references leaves
  // no empty continuation line.
  if (static_cast<int>(line_.refs.size()) == kStatementRefsPerLine) printLine();
}

void StatementLines::printLine() {
  emit_(line_);
  line_.refs.clear();
  pending_ = false;
  if (!line_.continuation) line_.savedNumber = line_.number;
  line_.continuation = true;
}

void StatementLines::take(const StatementItem& item) {
  if (target_ && *target_ == item.target) {
    addReference(item.source);
    return;
  }
  if (pending_) printLine();
  target_ = item.target;
  // Set even without a reference, so a statement that nothing refers to still gets its line.
  pending_ = true;
  line_.continuation = false;
  line_.number = static_cast<int>(unbiased(item.target));
  if (item.isInvalidTarget()) {
    addReference(item.source);
  } else if (!item.isDefinition()) {
    // A group that does not open with its definition is marked as missing: 100 becomes -101, and 0
    // becomes -1, which stays distinct from statement 0.
    line_.number = -line_.number - 1;
    addReference(item.source);
  }
}

void StatementLines::finish() {
  if (pending_) printLine();
}

}  // namespace korva
