/*
 * Trims the padding from a stored name and, for variables, picks the type mark before the
 * dimension text replaces "()", because typeMark looks for a suffix directly before those two
 * characters.
 */
#include "formats/xref/display_name.h"

namespace korva {

namespace {

bool isTypeSuffix(char c) {
  return c == '%' || c == '!' || c == '#' || c == '$';
}

std::string typeMark(const std::string& name, int type) {
  if (name.empty()) return "";
  char last = name.back();
  // For "A%()" this steps back over the parentheses to '%', so no mark is added.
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
  if (n >= 2 && name[n - 2] == ' ' && name[n - 1] == '"') name.erase(n - 2, 1);
  if (name.rfind("  ", 0) == 0) name.erase(0, 2);
  if (!isVariableType(entry.type)) return name;
  std::string mark = typeMark(name, entry.type);
  if (!entry.dimension.empty()) {
    // Drops "()" first: "D()" with "(2) " becomes "D(2) ", then loses the blank.
    name.resize(name.size() >= 2 ? name.size() - 2 : 0);
    name += entry.dimension;
    if (!name.empty() && name.back() == ' ') name.pop_back();
  }
  return name + mark;
}

}  // namespace korva
