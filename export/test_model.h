#pragma once
// Test helper: a EngineModel built by hand from source lines, with the
// places of references and names found in the text.
#include <cctype>
#include <initializer_list>
#include <string>
#include <vector>

#include "analyser/model/program_model.h"

namespace korva::testing {

// Statements from the leading numbers of the lines (a line without one
// belongs to the statement before, as with the unnumbered option).
inline EngineModel modelOf(std::initializer_list<std::string> lines,
                           std::string name = "PROG.BAS") {
  EngineModel m;
  m.programName = std::move(name);
  m.lines.assign(lines.begin(), lines.end());
  long current = 0;
  for (size_t i = 0; i < m.lines.size(); ++i) {
    const std::string& line = m.lines[i];
    size_t digits = 0;
    while (digits < line.size() && std::isdigit(static_cast<unsigned char>(line[digits]))) ++digits;
    long fileLine = static_cast<long>(i) + 1;
    if (digits > 0) current = std::stol(line.substr(0, digits));
    m.statements.push_back({current, fileLine, {fileLine, 1, static_cast<int>(digits)}});
  }
  return m;
}

inline long statementOfLine(const EngineModel& m, long fileLine) {
  return m.statements[static_cast<size_t>(fileLine - 1)].number;
}

inline bool defined(const EngineModel& m, long number) {
  for (const EngineStatement& s : m.statements) {
    if (s.number == number && s.place.length > 0) return true;
  }
  return false;
}

// A reference written as `written` on the line, after the statement number;
// `occurrence` picks a later one when the text stands there more than once.
inline void addRef(EngineModel& m, long fileLine, ReferenceKind kind, const std::string& written,
                   int occurrence = 1) {
  const std::string& line = m.lines[static_cast<size_t>(fileLine - 1)];
  size_t from = static_cast<size_t>(m.statements[static_cast<size_t>(fileLine - 1)].place.length);
  size_t at = std::string::npos;
  for (int k = 0; k < occurrence; ++k) {
    at = line.find(written, from);
    from = at + written.size();
  }
  EngineReference r;
  r.source = statementOfLine(m, fileLine);
  long value = std::stol(written);
  r.target = value > 65530 ? 65530 : value;
  r.kind = kind;
  r.place = {fileLine, static_cast<long>(at) + 1, static_cast<int>(written.size())};
  r.invalid = value > 65529;
  r.missing = !r.invalid && !defined(m, value);
  m.references.push_back(r);
}

// A name at each place where `written` stands in the given lines.
inline EngineName& addName(EngineModel& m, const std::string& text, EngineNameCategory category,
                           int typeCode, const std::string& written,
                           std::initializer_list<long> fileLines) {
  EngineName n;
  n.text = text;
  n.category = category;
  n.typeCode = typeCode;
  n.array = text.size() > 2 && text.back() == ')';
  for (long l : fileLines) {
    const std::string& line = m.lines[static_cast<size_t>(l - 1)];
    size_t at = line.find(
        written, static_cast<size_t>(m.statements[static_cast<size_t>(l - 1)].place.length));
    n.places.push_back({l, static_cast<long>(at) + 1, static_cast<int>(written.size())});
    long s = statementOfLine(m, l);
    if (n.statements.empty() || n.statements.back() != s) n.statements.push_back(s);
  }
  m.names.push_back(n);
  return m.names.back();
}

// Arrays at their DIM, a DEF FN, and names that are neither.
inline EngineModel withDefinitions(std::string name) {
  EngineModel m =
      modelOf({"10 DIM B(5), A(3)", "20 DEF FNA(X)=X*2", "30 A(1)=FNA(B(2))", "PRINT", "40 DIM Q"},
              std::move(name));
  addName(m, "A()", EngineNameCategory::Variable, 2, "A", {1, 3});
  addName(m, "B(5)", EngineNameCategory::Variable, 2, "B", {3, 1});
  addName(m, "FNA", EngineNameCategory::Variable, 2, "FNA", {3, 2});
  addName(m, "X", EngineNameCategory::Variable, 2, "X", {2});
  addName(m, "DIM", EngineNameCategory::ReservedWord, 5, "DIM", {1, 5});
  return m;
}

}  // namespace korva::testing
