/*
 * Answers questions about one BASIC source line by scanning its characters rather than parsing it.
 * The scans rest on forEachCodeChar, which skips string literals and stops at a remark, and on
 * wordAt, which ignores case in the line. A 1-based column becomes an exclusive 0-based end
 * (column - 1), so the text judged is what stands before the place asked about. Nothing is kept
 * between calls, and the views the helpers return point into the caller's line.
 */
#include "export/basic_line.h"

#include <cctype>
#include <string>

namespace korva {

namespace {

bool isLetter(char c) {
  return std::isalpha(static_cast<unsigned char>(c)) != 0;
}

char upper(char c) {
  return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

// `i` must not exceed line.size(), or the subtraction wraps around; `word` must be in capitals.
// Only the left side is checked for a letter: IF is found in "IFA>1" but not in "DIF=1".
bool wordAt(std::string_view line, size_t i, std::string_view word) {
  if (line.size() - i < word.size()) return false;
  for (size_t k = 0; k < word.size(); ++k) {
    if (upper(line[i + k]) != word[k]) return false;
  }
  return i == 0 || !isLetter(line[i - 1]);
}

// Calls `visit(index)` for every character outside string literals, up to
// a remark (REM or an apostrophe); stops early when it returns false.
template <typename Visit>
void forEachCodeChar(std::string_view line, Visit visit) {
  bool inString = false;
  for (size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (c == '"') {
      // An unclosed string hides the rest of the line, as no second quote turns this back.
      inString = !inString;
      continue;
    }
    if (inString) continue;
    if (c == '\'' || wordAt(line, i, "REM")) return;
    if (!visit(i)) return;
  }
}

// Only the first letter of the IF has to lie before `end`, which is 0-based and exclusive.
bool hasIf(std::string_view line, size_t end) {
  bool found = false;
  forEachCodeChar(line, [&](size_t i) {
    if (i >= end) return false;
    if (wordAt(line, i, "IF")) found = true;
    return !found;
  });
  return found;
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// The text of the line's last statement that holds code, trimmed (the
// statement number of the line is not part of it); a remark after it
// does not count.
std::string_view lastStatement(std::string_view line) {
  size_t start = 0;
  while (start < line.size() &&
         (line[start] == ' ' || std::isdigit(static_cast<unsigned char>(line[start])))) {
    ++start;
  }
  std::string_view last;
  size_t begin = start;
  size_t end = start;
  auto close = [&] {
    std::string_view text = trimmed(line.substr(begin, end - begin));
    // An empty piece leaves the earlier one standing: in "10 GOTO 100: REM back" the piece after
    // the colon is one blank, so the result stays "GOTO 100".
    if (!text.empty()) last = text;
  };
  forEachCodeChar(line, [&](size_t i) {
    if (i < start) return true;
    if (line[i] == ':') {
      close();
      begin = i + 1;
    }
    // Moves past the colon too, so `end` never falls behind `begin`. Characters of a string are
    // not visited, so `10 CHAIN "NEXT.BAS"` yields "CHAIN".
    end = i + 1;
    return true;
  });
  close();
  return last;
}

}  // namespace

bool standsAfterIf(std::string_view line, long column) {
  // Also keeps a zero or negative column from turning into a huge size_t.
  if (column <= 1) return false;
  return hasIf(line, static_cast<size_t>(column - 1));
}

bool endsUnconditionally(std::string_view line) {
  if (hasIf(line, line.size())) return false;
  std::string_view text = lastStatement(line);
  static constexpr std::string_view kEnders[] = {"GOTO",   "RETURN", "END",  "STOP",
                                                 "SYSTEM", "RUN",    "CHAIN"};
  for (std::string_view word : kEnders) {
    if (text.size() < word.size()) continue;
    bool same = true;
    for (size_t k = 0; k < word.size() && same; ++k) same = upper(text[k]) == word[k];
    if (same) return true;
  }
  return false;
}

bool holdsCode(std::string_view line) {
  return !lastStatement(line).empty();
}

bool followsDef(std::string_view line, long column) {
  if (column <= 1 || static_cast<size_t>(column - 1) > line.size()) return false;
  std::string_view before = trimmed(line.substr(0, static_cast<size_t>(column - 1)));
  // "10 DEF FNA(X)" with column 8 leaves "10 DEF", and DEF is matched at index 3. The length test
  // comes first so that size() - 3 cannot wrap.
  return before.size() >= 3 && wordAt(before, before.size() - 3, "DEF");
}

bool inDimStatement(std::string_view line, long column) {
  if (column <= 1 || static_cast<size_t>(column - 1) > line.size()) return false;
  size_t end = static_cast<size_t>(column - 1);
  size_t start = 0;
  while (start < end &&
         (line[start] == ' ' || std::isdigit(static_cast<unsigned char>(line[start])))) {
    ++start;
  }
  size_t statement = start;
  forEachCodeChar(line, [&](size_t i) {
    if (i >= end) return false;
    // The scan stops at `end`, so `statement` is at most `end` and the length below cannot wrap.
    if (line[i] == ':') statement = i + 1;
    return true;
  });
  std::string_view text = trimmed(line.substr(statement, end - statement));
  return wordAt(text, 0, "DIM");
}

}  // namespace korva
