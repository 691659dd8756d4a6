#include "checks/unused_fn.h"

#include <algorithm>
#include <set>
#include <string>

namespace korva {

std::vector<Finding> checkUnusedFn(const ProgramModel& model) {
  std::vector<Finding> out;
  std::set<std::string> told;  // a function defined again is told once, at its first DEF
  for (const auto& f : model.functions) {
    if (!told.insert(f.name).second) continue;
    auto name = std::find_if(model.names.begin(), model.names.end(), [&](const ModelName& n) {
      return n.category == NameCategory::Variable && n.text == f.name;
    });
    const bool called =
        name != model.names.end() && std::any_of(name->uses.begin(), name->uses.end(),
                                                 [](const NameUse& u) { return !u.declared; });
    if (called) continue;
    // Told at the number of the line that defines it.
    const SourcePlace& at = model.statements[lineOfStatement(model.flow, f.statement)].place;
    out.push_back({at.fileLine, at.column, "function " + f.name + " is defined but never called"});
  }
  return out;
}

}  // namespace korva
