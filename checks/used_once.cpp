#include "checks/used_once.h"

#include <algorithm>
#include <array>
#include <set>
#include <string>

#include "analyser/analysis/reserved_words.h"
#include "checks/code_text.h"

namespace korva {

namespace {

// Words of statement syntax that are reserved in BASIC but not entries of
// the cross-reference's table, so the engine may record them as names
// ("FIELD #1, 4 AS D$").
constexpr std::array<std::string_view, 10> kSyntaxWords = {
    "ACCESS", "ALL", "APPEND", "AS", "BASE", "LOCK", "OUTPUT", "RANDOM", "SEG", "SHARED"};

// The reserved words BASIC reads wherever one begins ("1TOQ1" is TO Q1).
std::vector<std::string_view> plainReservedWords() {
  std::vector<std::string_view> words(kSyntaxWords.begin(), kSyntaxWords.end());
  for (const auto& word : reservedWordData()) {
    std::string_view text = word.text;
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    if (!text.empty() &&
        std::all_of(text.begin(), text.end(), [](char c) { return c >= 'A' && c <= 'Z'; })) {
      words.push_back(text);
    }
  }
  return words;
}

// A name that begins with a reserved word may not be a name BASIC sees,
// and what follows the word may be one ("TOQ1" hides Q1): both are
// uncertain, so neither is reported.
void addUncertain(std::string_view name, const std::vector<std::string_view>& words,
                  std::set<std::string, std::less<>>& uncertain) {
  for (auto word : words) {
    if (name.size() <= word.size() || name.substr(0, word.size()) != word) continue;
    uncertain.emplace(name);
    std::string_view rest = name.substr(word.size());
    uncertain.emplace(rest);
    addUncertain(rest, words, uncertain);
  }
}

// True when the name stands in one statement of code only: not in DATA
// items or remarks, and not as the parameter of a DEF FN, which is used
// in that statement alone by nature.
bool usedOnce(const EngineModel& model, const EngineName& name) {
  if (name.category != EngineNameCategory::Variable || name.statements.empty()) return false;
  long statement = name.statements.front();
  for (long s : name.statements) {
    if (s != statement) return false;
  }
  for (const auto& p : name.places) {
    if (!inCode(model, p)) return false;
    const auto& line = model.lines[static_cast<size_t>(p.fileLine - 1)];
    for (const auto& code : codeStatements(line)) {
      if (code.find("DEF") != std::string::npos) return false;
    }
  }
  return true;
}

}  // namespace

std::vector<Finding> checkUsedOnce(const EngineModel& model) {
  std::vector<Finding> out;
  auto words = plainReservedWords();
  std::set<std::string, std::less<>> uncertain;
  uncertain.insert(kSyntaxWords.begin(), kSyntaxWords.end());
  for (const auto& name : model.names) addUncertain(name.text, words, uncertain);
  for (const auto& name : model.names) {
    if (!usedOnce(model, name) || uncertain.count(name.text)) continue;
    long line = name.places.empty() ? 0 : name.places.front().fileLine;
    long column = name.places.empty() ? 0 : name.places.front().column;
    out.push_back({line, column,
                   "variable " + name.text + " appears only in statement " +
                       std::to_string(name.statements.front())});
  }
  return out;
}

}  // namespace korva
