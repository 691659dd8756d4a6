#include "checks/code_text.h"

#include <cctype>

namespace korva {

namespace {

char upper(char c) {
  return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

std::string_view trimLeft(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  return s.substr(i);
}

// Ends the statement being built: DATA items and what is left of a
// remark are not code.
void finishStatement(std::string& current, std::vector<std::string>& out) {
  std::string_view s = trimLeft(current);
  out.emplace_back(beginsWithWord(s, "DATA") ? std::string() : std::string(s));
  current.clear();
}

// True when the statement built so far has just become a remark: REM at
// its start or straight after THEN or ELSE.
bool startsRemark(std::string_view current) {
  if (current.size() < 3 || current.substr(current.size() - 3) != "REM") return false;
  std::string_view before = current.substr(0, current.size() - 3);
  while (!before.empty() && (before.back() == ' ' || before.back() == '\t')) {
    before.remove_suffix(1);
  }
  if (trimLeft(before).empty()) return true;
  std::string_view last = before.substr(before.size() >= 4 ? before.size() - 4 : 0);
  return last == "THEN" || last == "ELSE";
}

}  // namespace

bool beginsWithWord(std::string_view statement, std::string_view word) {
  if (word.substr(0, 2) == "GO" && statement.substr(0, 2) == "GO") {
    return beginsWithWord(trimLeft(statement.substr(2)), word.substr(2));
  }
  return statement.substr(0, word.size()) == word;
}

std::vector<std::string> codeStatements(std::string_view text) {
  std::vector<std::string> out;
  std::string current;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (inString) {
      if (c == '"') {
        inString = false;
        current.push_back(c);
      }
      continue;
    }
    if (c == '"') {
      inString = true;
      current.push_back(c);
    } else if (c == '\'') {
      break;
    } else if (c == ':') {
      // DATA items may hold unquoted colons only inside quotes, so a colon
      // here ends the DATA statement too.
      finishStatement(current, out);
    } else {
      current.push_back(upper(c));
      if (startsRemark(current)) {
        current.resize(current.size() - 3);
        break;
      }
    }
  }
  finishStatement(current, out);
  return out;
}

std::string_view textAfterNumber(const ProgramModel& model, const ModelStatement& statement) {
  if (statement.fileLine < 1 || statement.fileLine > static_cast<long>(model.lines.size())) {
    return {};
  }
  std::string_view line = model.lines[static_cast<size_t>(statement.fileLine - 1)];
  if (statement.place.length == 0) return line;
  size_t end = static_cast<size_t>(statement.place.column - 1 + statement.place.length);
  return end <= line.size() ? line.substr(end) : std::string_view();
}

}  // namespace korva
