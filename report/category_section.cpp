/*
 * Spreads a name's references over printed lines in seven-column slots and turns each such line
 * into printable text, so that references under names of different lengths still stand in the same
 * columns.
 */
#include "report/category_section.h"

#include "platform/devices/number_field.h"
#include "formats/xref/xref_facts.h"

namespace korva {

namespace {

constexpr int kSlotWidth = 7;

}  // namespace

void layoutNameLines(const std::string& display, const std::vector<int16_t>& references,
                     const std::function<void(const NameLine&)>& emit) {
  NameLine line;
  line.name = display;
  int slot = 1;
  if (display.size() > kLongestNameWithReferences) {
    emit(line);
    line.name.clear();
  } else {
    // An empty name is tested first because size() - 1 would wrap round. Up to 14 characters give
    // slot 1, column 17; 15 give 14 / 7 = slot 2, column 24; 70 give slot 9, column 73.
    int first = display.empty() ? 0 : static_cast<int>((display.size() - 1) / kSlotWidth);
    slot = first < 1 ? 1 : first;
    line.refColumn = kSlotWidth * slot + 10;
  }
  for (size_t i = 0; i < references.size(); ++i) {
    line.refs.push_back(static_cast<int>(unbiased(references[i])));
    if (slot == kLastSlot || i + 1 == references.size()) {
      emit(line);
      line = NameLine{};
      slot = 1;
    } else {
      ++slot;
    }
  }
}

BodyText renderNameLine(const NameLine& line, const std::string& lastName, bool afterBreak) {
  BodyText body;
  if (!line.name.empty()) {
    body.line.add(line.name);
  } else if (afterBreak) {
    body.line.add(lastName);
  }
  if (line.refs.empty()) return body;
  body.line.tab(line.refColumn);
  for (int ref : line.refs) body.line.add(numberField(ref, kSlotWidth));
  return body;
}

}  // namespace korva
