#include "export/routine_titles.h"

#include <algorithm>
#include <optional>

#include "checks/code_text.h"

namespace korva {

namespace {

// A routine's title stands on its first lines, or not at all.
constexpr long kTitleLines = 3;
// A heading above a routine is a block of remark lines of at most this many.
constexpr long kHeadingLines = 80;

bool isRule(char c) {
  switch (c) {
    case ' ':
    case '\t':
    case '-':
    case '*':
    case '=':
    case '#':
    case '_':
    case '~':
    case '+':
    case ':':
    case ';':
    case '.':
    case '!':
    case '/':
    case '\\':
    case '|':
    case '<':
    case '>':
      return true;
    default:
      return false;
  }
}

std::string_view withoutRemarkWord(std::string_view remark) {
  if (!remark.empty() && remark.front() == '\'') return remark.substr(1);
  if (remark.size() >= 3) {
    std::string_view word = remark.substr(0, 3);
    bool rem = (word[0] == 'R' || word[0] == 'r') && (word[1] == 'E' || word[1] == 'e') &&
               (word[2] == 'M' || word[2] == 'm');
    if (rem) return remark.substr(3);
  }
  return remark;
}

// The remark of a line: the text of its first remark part, if any.
std::optional<std::string_view> remarkOf(std::string_view line) {
  std::vector<TextPart> parts = textParts(line);
  for (size_t i = 0; i < parts.size(); ++i) {
    if (parts[i] == TextPart::Remark) return line.substr(i);
  }
  return std::nullopt;
}

// Whether the line holds nothing but its number and a remark.
bool onlyRemark(std::string_view line) {
  std::vector<TextPart> parts = textParts(line);
  for (size_t i = 0; i < parts.size(); ++i) {
    if (parts[i] == TextPart::Remark) return true;
    char c = line[i];
    if (!(c >= '0' && c <= '9') && c != ' ' && c != ':' && c != '\t') return false;
  }
  return false;
}

std::string titleOfLine(const ProgramModel& model, long fileLine) {
  auto remark = remarkOf(model.lines[static_cast<size_t>(fileLine - 1)]);
  return remark ? remarkTitle(*remark) : std::string();
}

bool remarkLine(const ProgramModel& model, long fileLine) {
  return onlyRemark(model.lines[static_cast<size_t>(fileLine - 1)]);
}

// The routine's own heading line; else the first title of the block of
// remark lines right before it (a heading the author wrote above it);
// else a remark on its first lines.
std::string titleNear(const ProgramModel& model, long fileLine) {
  long lineCount = static_cast<long>(model.lines.size());
  if (fileLine < 1 || fileLine > lineCount) return {};
  if (remarkLine(model, fileLine)) {
    if (std::string title = titleOfLine(model, fileLine); !title.empty()) return title;
  }
  long top = fileLine;
  while (top > 1 && fileLine - top < kHeadingLines && remarkLine(model, top - 1)) --top;
  for (long l = top; l < fileLine; ++l) {
    if (std::string title = titleOfLine(model, l); !title.empty()) return title;
  }
  for (long l = fileLine; l < fileLine + kTitleLines && l <= lineCount; ++l) {
    if (std::string title = titleOfLine(model, l); !title.empty()) return title;
  }
  return {};
}

}  // namespace

std::string remarkTitle(std::string_view remark) {
  std::string_view text = withoutRemarkWord(remark);
  while (!text.empty() && isRule(text.front())) text.remove_prefix(1);
  while (!text.empty() && isRule(text.back())) text.remove_suffix(1);
  std::string title;
  for (char c : text) {
    bool blank = c == ' ' || c == '\t';
    if (blank && (title.empty() || title.back() == ' ')) continue;
    title += blank ? ' ' : c;
  }
  if (std::all_of(title.begin(), title.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return {};  // the line's own number, repeated
  if (title.size() > kRoutineTitleLength) {
    // Cut at the last blank that leaves most of it, not inside a word.
    size_t keep = kRoutineTitleLength - 3;
    size_t blank = title.rfind(' ', keep);
    title.resize(blank != std::string::npos && blank > keep / 2 ? blank : keep);
    while (!title.empty() && title.back() == ' ') title.pop_back();
    title += "...";
  }
  return title;
}

std::unordered_map<long, std::string> routineTitles(const ProgramModel& model,
                                                    const std::vector<long>& starts) {
  std::unordered_map<long, long> lineOf;
  for (const ModelStatement& s : model.statements) {
    if (s.place.length > 0) lineOf.emplace(s.number, s.fileLine);
  }
  std::unordered_map<long, std::string> titles;
  for (long start : starts) {
    auto it = lineOf.find(start);
    if (it == lineOf.end()) continue;
    std::string title = titleNear(model, it->second);
    if (!title.empty()) titles.emplace(start, std::move(title));
  }
  return titles;
}

}  // namespace korva
