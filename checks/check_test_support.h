#pragma once
// Programs for the check tests: a few lines of BASIC each, made into the
// model the checks read. Until the engine's model builder is in, a small
// stand-in reads the statement numbers and the references after GOTO,
// GOSUB, THEN, ELSE, RESUME, RESTORE, RETURN, RUN and ERL, the lists of
// ON ... GOTO/GOSUB, ON ERROR GOTO and the event traps.
#include <cctype>
#include <string>
#include <vector>

#include "analyser/model/program_model.h"
#include "checks/finding.h"

namespace korva::testing {

inline bool isDigit(char c) {
  return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// The kind of the number list that begins after `word` in `upper`, a line
// in capitals with `at` the position of the word.
inline bool listKind(const std::string& upper, size_t at, ReferenceKind& kind, size_t& length) {
  struct Word {
    const char* text;
    ReferenceKind kind;
  };
  static const Word words[] = {
      {"GOTO", ReferenceKind::Goto},     {"GOSUB", ReferenceKind::Gosub},
      {"THEN", ReferenceKind::Then},     {"ELSE", ReferenceKind::Else},
      {"RESUME", ReferenceKind::Resume}, {"RESTORE", ReferenceKind::Restore},
      {"RETURN", ReferenceKind::Return}, {"RUN", ReferenceKind::Run},
      {"ERL", ReferenceKind::Erl},
  };
  for (const auto& w : words) {
    std::string t = w.text;
    if (upper.compare(at, t.size(), t) != 0) continue;
    kind = w.kind;
    length = t.size();
    std::string before = upper.substr(0, at);
    size_t on = before.rfind("ON ");
    if (on != std::string::npos && before.find(':', on) == std::string::npos) {
      if (before.find("ERROR", on) != std::string::npos) {
        kind = ReferenceKind::OnErrorGoto;
      } else if (before.find('(', on) != std::string::npos ||
                 before.find("TIMER", on) != std::string::npos) {
        kind = ReferenceKind::OnEventGosub;
      } else {
        kind = kind == ReferenceKind::Gosub ? ReferenceKind::OnGosub : ReferenceKind::OnGoto;
      }
    }
    return true;
  }
  return false;
}

inline void readReferences(ProgramModel& m, const std::string& line, long fileLine, long number,
                           size_t from) {
  std::string upper = line;
  for (auto& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  bool inString = false;
  for (size_t i = from; i < upper.size(); ++i) {
    if (upper[i] == '"') inString = !inString;
    if (inString) continue;
    if (upper[i] == '\'' || upper.compare(i, 3, "REM") == 0) return;
    ReferenceKind kind;
    size_t length;
    if (!listKind(upper, i, kind, length)) continue;
    size_t j = i + length;
    while (true) {
      while (j < upper.size() && (upper[j] == ' ' || upper[j] == ',' || upper[j] == '=')) ++j;
      size_t start = j;
      while (j < upper.size() && isDigit(upper[j])) ++j;
      if (j == start) break;
      long target = std::min(std::stol(upper.substr(start, j - start)), 65530L);
      ModelReference r;
      r.source = number;
      r.target = target;
      r.kind = kind;
      r.place = {fileLine, static_cast<long>(start + 1), static_cast<int>(j - start)};
      r.invalid = target > 65529;
      m.references.push_back(r);
      if (kind == ReferenceKind::Erl) break;
    }
    i = j > i ? j - 1 : i;
  }
}

inline ProgramModel fakeModel(const std::vector<std::string>& lines) {
  ProgramModel m;
  m.programName = "PROG.BAS";
  m.lines = lines;
  for (size_t n = 0; n < lines.size(); ++n) {
    const std::string& line = lines[n];
    size_t j = 0;
    while (j < line.size() && isDigit(line[j])) ++j;
    ModelStatement s;
    s.fileLine = static_cast<long>(n + 1);
    s.number = j > 0 ? std::stol(line.substr(0, j)) : 0;
    s.place = {s.fileLine, 1, static_cast<int>(j)};
    m.statements.push_back(s);
    readReferences(m, line, s.fileLine, s.number, j);
  }
  for (auto& r : m.references) {
    bool found = false;
    for (const auto& s : m.statements)
      found = found || (s.place.length > 0 && s.number == r.target);
    r.missing = !r.invalid && !found;
  }
  return m;
}

}  // namespace korva::testing

namespace korva::testing {

struct CheckCase {
  const char* name;
  std::vector<std::string> lines;
  std::vector<std::string> places;  // "LINE:COLUMN" of each finding, in order
};

inline std::vector<std::string> placesOf(const std::vector<Finding>& findings) {
  std::vector<std::string> out;
  for (const auto& f : findings) {
    out.push_back(std::to_string(f.fileLine) + ":" + std::to_string(f.column));
  }
  return out;
}

}  // namespace korva::testing
