#include "checks/never_assigned.h"

#include <algorithm>
#include <map>

#include "checks/name_uses.h"
#include "reading/interpreter/keyword_tokens.h"
#include "reading/interpreter/tokeniser.h"

namespace korva {

namespace {

struct Family {
  bool given = false;  // assigned, declared by COMMON, passed to CALL, GET or PUT
  const NameUse* firstRead = nullptr;
  const ModelName* name = nullptr;
};

// CALL may set what it is passed; graphics GET and PUT take whole arrays
// that machine code or BLOAD may fill.
bool givesValue(const ProgramModel& model, const NameUse& use) {
  const KeywordTokens& k = keywordTokens();
  const std::uint16_t t = statementAt(model, use.statement).keyword;
  return use.assigned || (use.declared && t == k.common) || t == k.call || t == k.get || t == k.put;
}

bool reads(const ProgramModel& model, const ModelName& name, const NameUse& use) {
  const KeywordTokens& k = keywordTokens();
  const std::uint16_t t = statementAt(model, use.statement).keyword;
  return !use.declared && t != k.def && t != k.erase && !notAVariable(model, name, use);
}

bool before(const NameUse& a, const NameUse* b) {
  return !b || a.place.fileLine < b->place.fileLine ||
         (a.place.fileLine == b->place.fileLine && a.place.column < b->place.column);
}

// The first file line LOAD never reads: the one after a line too long for
// it stops the loading.
long loadedLines(const ProgramModel& model) {
  for (size_t i = 0; i < model.lines.size(); ++i) {
    if (model.lines[i].size() > kMostLineCharacters) return static_cast<long>(i) + 1;
  }
  return static_cast<long>(model.lines.size()) + 1;
}

}  // namespace

std::vector<Finding> checkNeverAssigned(const ProgramModel& model) {
  // Only what runs reads a value; a library of routines that nothing here
  // calls reads what the program it is merged into gives.
  const std::vector<bool> reached = reachedStatements(model.flow);
  const long loaded = loadedLines(model);
  std::map<std::string, Family> families;
  for (const ModelName& name : model.names) {
    if (name.category != NameCategory::Variable || name.text.rfind("FN", 0) == 0) continue;
    if (beginsWithKeyword(name)) continue;
    Family& f = families[familyOf(name)];
    for (const NameUse& use : name.uses) {
      if (use.place.fileLine >= loaded) continue;
      // Where the reading is unsettled, the name may be given a value.
      if (givesValue(model, use) || unsettledStatement(model, use.statement)) {
        f.given = true;
      } else if (reached[use.statement] && reads(model, name, use) && before(use, f.firstRead)) {
        f.firstRead = &use;
        f.name = &name;
      }
    }
  }
  std::vector<Finding> out;
  for (const auto& [family, f] : families) {
    if (f.given || !f.firstRead) continue;
    out.push_back({f.firstRead->place.fileLine, f.firstRead->place.column,
                   (f.name->array ? "array " : "variable ") + f.name->text +
                       " is read but never given a value: it is always " +
                       (f.name->typeCode == 4 ? "\"\"" : "0")});
  }
  std::sort(out.begin(), out.end(), [](const Finding& a, const Finding& b) {
    return a.fileLine != b.fileLine ? a.fileLine < b.fileLine : a.column < b.column;
  });
  return out;
}

}  // namespace korva
