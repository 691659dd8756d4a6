#include "checks/unused_fn.h"

#include <cctype>
#include <map>
#include <set>
#include <string>

#include "checks/code_text.h"

namespace korva {

namespace {

bool isNameChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '.';
}

struct FnUse {
  std::string name;
  bool definition;  // DEF FN
};

// Every FN in an upper-cased statement with the name after it. Any FN
// outside a string counts as a call, even inside a longer word, so that a
// function is only reported when surely nothing calls it.
std::vector<FnUse> fnUses(const std::string& statement) {
  std::vector<FnUse> uses;
  bool inString = false;
  for (size_t i = 0; i + 1 < statement.size(); ++i) {
    if (statement[i] == '"') inString = !inString;
    if (inString || statement.compare(i, 2, "FN") != 0) continue;
    size_t j = i + 2;
    while (j < statement.size() && statement[j] == ' ') ++j;
    size_t start = j;
    while (j < statement.size() && isNameChar(statement[j])) ++j;
    if (j == start) continue;
    size_t k = i;
    while (k > 0 && statement[k - 1] == ' ') --k;
    bool definition = k >= 3 && statement.compare(k - 3, 3, "DEF") == 0;
    uses.push_back({statement.substr(start, j - start), definition});
    i = j - 1;
  }
  return uses;
}

}  // namespace

std::vector<Finding> checkUnusedFn(const EngineModel& model) {
  std::map<std::string, const EngineStatement*> defined;
  std::set<std::string> called;
  for (const auto& s : model.statements) {
    for (const auto& statement : codeStatements(textAfterNumber(model, s))) {
      for (const auto& use : fnUses(statement)) {
        if (use.definition) {
          defined.emplace(use.name, &s);
        } else {
          called.insert(use.name);
        }
      }
    }
  }
  std::vector<Finding> out;
  for (const auto& [name, s] : defined) {
    if (called.count(name)) continue;
    out.push_back({s->place.fileLine, s->place.column,
                   "function FN" + name + " is defined but never called"});
  }
  return out;
}

}  // namespace korva
