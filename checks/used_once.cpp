#include "checks/used_once.h"

#include <algorithm>
#include <iterator>
#include <map>

#include "checks/name_uses.h"

namespace korva {

namespace {

// The lines that use a name as the interpreter runs it, ascending, each once.
using Lines = std::vector<long>;

void addLines(Lines& lines, const Lines& more) {
  Lines both;
  std::set_union(lines.begin(), lines.end(), more.begin(), more.end(), std::back_inserter(both));
  lines = std::move(both);
}

// Arrays by family, and the scalars of a family that statements naming
// whole arrays use: in "ERASE A" or "PUT (0,0),A" the name A is the array
// A(), though written without subscripts.
struct Families {
  std::map<std::string, const ModelName*> arrays;
  std::map<std::string, std::vector<const ModelName*>> wholeArrayScalars;
};

std::string arrayFamily(const ModelName& name) {
  std::string family = familyOf(name);
  return name.array ? family : family + "()";
}

Lines linesOf(const ProgramModel& model, const ModelName& name, bool wholeArrayUsesOnly) {
  Lines lines;
  for (const NameUse& use : name.uses) {
    if (notAVariable(model, name, use)) continue;
    if (wholeArrayUsesOnly && !namesWholeArrays(model, use)) continue;
    lines.push_back(use.line);
  }
  std::sort(lines.begin(), lines.end());
  lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
  return lines;
}

Families familiesOf(const ProgramModel& model) {
  Families f;
  for (const auto& name : model.names) {
    if (name.category != NameCategory::Variable) continue;
    if (name.array) {
      f.arrays[arrayFamily(name)] = &name;
    } else if (std::any_of(name.uses.begin(), name.uses.end(),
                           [&](const NameUse& u) { return namesWholeArrays(model, u); })) {
      f.wholeArrayScalars[arrayFamily(name)].push_back(&name);
    }
  }
  return f;
}

// The lines of the name, with those of the array its whole-array uses name.
Lines allLinesOf(const ProgramModel& model, const ModelName& name, const Families& f) {
  Lines lines = linesOf(model, name, false);
  const std::string family = arrayFamily(name);
  if (name.array) {
    auto scalars = f.wholeArrayScalars.find(family);
    if (scalars == f.wholeArrayScalars.end()) return lines;
    for (const ModelName* scalar : scalars->second) {
      addLines(lines, linesOf(model, *scalar, true));
    }
  } else if (f.wholeArrayScalars.count(family) && f.arrays.count(family)) {
    addLines(lines, linesOf(model, *f.arrays.at(family), false));
  }
  return lines;
}

// True when the variable stands in one line only, and not as the
// parameter of a DEF FN, which is used in that statement alone by nature.
bool usedOnce(const ProgramModel& model, const ModelName& name, const Lines& lines) {
  static const std::uint16_t def = tokenOf("DEF");
  if (name.category != NameCategory::Variable || lines.size() != 1) return false;
  return std::none_of(name.uses.begin(), name.uses.end(), [&](const NameUse& u) {
    return statementAt(model, u.statement).keyword == def;
  });
}

}  // namespace

std::vector<Finding> checkUsedOnce(const ProgramModel& model) {
  std::vector<Finding> out;
  const Families families = familiesOf(model);
  for (const auto& name : model.names) {
    if (name.category != NameCategory::Variable) continue;
    const Lines lines = allLinesOf(model, name, families);
    if (!usedOnce(model, name, lines)) continue;
    const auto use = std::find_if(name.uses.begin(), name.uses.end(),
                                  [&](const NameUse& u) { return !notAVariable(model, name, u); });
    out.push_back(
        {use->place.fileLine, use->place.column,
         "variable " + name.text + " appears only in statement " + std::to_string(*lines.begin())});
  }
  std::stable_sort(out.begin(), out.end(), [](const Finding& a, const Finding& b) {
    return a.fileLine != b.fileLine ? a.fileLine < b.fileLine : a.column < b.column;
  });
  return out;
}

}  // namespace korva
