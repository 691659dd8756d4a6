/*
 * Turns a name entry and its statement references into printable report lines. displayName() makes
 * the text, layoutNameLines() spreads the references over lines and hands each to a callback, and
 * renderNameLine() turns one such line into body text.
 */
#include "lister/category_section.h"

#include "common/devices/number_field.h"
#include "common/xref/xref_facts.h"

namespace korva {

namespace {

constexpr int kSlotWidth = 7;

bool isVariable(int type) {
  return type >= kTypeInteger && type <= kTypeString;
}

bool isTypeSuffix(char c) {
  return c == '%' || c == '!' || c == '#' || c == '$';
}

std::string typeMark(const std::string& name, int type) {
  if (name.empty()) return "";
  char last = name.back();
  // For an array the character before "()" decides: "N%()" gives '%', so no mark is added.
  if (last == ')' && name.size() >= 3) last = name[name.size() - 3];
  if (isTypeSuffix(last)) return "";
  switch (type) {
    case kTypeInteger:
      return " [I]";
    case kTypeDouble:
      return " [D]";
    case kTypeString:
      return " [$]";
    default:
      return "";
  }
}

}  // namespace

std::string displayName(const NameEntry& entry) {
  std::string name = entry.name;
  if (!name.empty() && name.back() == ' ') name.pop_back();
  size_t n = name.size();
  // Removes a pad blank that stands just before a closing quote.
  if (n >= 2 && name[n - 2] == ' ' && name[n - 1] == '"') name.erase(n - 2, 1);
  if (name.rfind("  ", 0) == 0) name.erase(0, 2);
  if (!isVariable(entry.type)) return name;
  // The mark is taken before the dimension replaces "()", because typeMark() looks for the suffix
  // in front of those two characters. "N%()" with "(10)(5) " becomes "N%(10)(5)".
  std::string mark = typeMark(name, entry.type);
  if (!entry.dimension.empty()) {
    name.resize(name.size() >= 2 ? name.size() - 2 : 0);
    name += entry.dimension;
    if (!name.empty() && name.back() == ' ') name.pop_back();
  }
  return name + mark;
}

void layoutNameLines(const std::string& display, const std::vector<int16_t>& references,
                     const std::function<void(const NameLine&)>& emit) {
  NameLine line;
  line.name = display;
  int slot = 1;
  if (display.size() > kLongestNameWithReferences) {
    emit(line);
    line.name.clear();
  } else {
    // A longer name starts its references further right and leaves fewer slots: 15 characters give
    // slot 2 and column 24.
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
    // A continuation line has no name of its own; after a break the last name is repeated.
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
