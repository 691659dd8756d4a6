#pragma once
// Test helper: the model of a few source lines, read as the commands read
// them (a line without a number belongs to the line before, as with
// --unnumbered), and helpers that say which references and names a test
// relies on: each is taken from the model when it is there, and added by
// hand when a test needs one the text does not make.
#include <initializer_list>
#include <string>
#include <vector>

#include "model/load_program.h"

namespace korva::testing {

inline ProgramModel modelOf(std::initializer_list<std::string> lines,
                            std::string name = "PROG.BAS") {
  std::string bytes;
  for (const auto& line : lines) bytes += line + "\r\n";
  return loadProgramBytes(bytes, name, {.unnumbered = true});
}

inline long statementOfLine(const ProgramModel& m, long fileLine) {
  for (const ModelStatement& s : m.statements) {
    if (s.fileLine == fileLine) return s.number;
  }
  return 0;
}

// The reference written as `written` on the line after its number;
// `occurrence` picks a later one when the text stands there more than once.
inline void addRef(ProgramModel& m, long fileLine, LineRefKind kind, const std::string& written,
                   int occurrence = 1) {
  const std::string_view line = m.lines[static_cast<size_t>(fileLine - 1)];
  size_t from = 0;
  while (from < line.size() && line[from] >= '0' && line[from] <= '9') ++from;
  size_t at = std::string::npos;
  for (int k = 0; k < occurrence; ++k) {
    at = line.find(written, from);
    from = at + written.size();
  }
  SourcePlace place{fileLine, static_cast<long>(at) + 1, static_cast<int>(written.size())};
  for (const ModelReference& r : m.references) {
    if (r.place.fileLine == place.fileLine && r.place.column == place.column &&
        r.place.length == place.length && r.kind == kind) {
      return;
    }
  }
  ModelReference r;
  r.source = statementOfLine(m, fileLine);
  r.target = std::stol(written);
  r.kind = kind;
  r.place = place;
  r.invalid = r.target > kHighestLineNumber;
  r.missing = !r.invalid && keptLineOf(m, r.target) == kNoLine;
  m.references.push_back(r);
}

// The name `text` of the model, added with a place where `written` stands
// in each of the given lines when the model has no such name.
// The piece of file line `fileLine` that starts at `column`.
inline PieceRef pieceAt(const ProgramModel& m, long fileLine, long column) {
  for (std::uint32_t i = 0; i < m.code.size(); ++i) {
    if (m.code[i].fileLine != fileLine) continue;
    for (const Piece& p : m.code[i].reading.pieces) {
      if (p.column == column) return {i, static_cast<std::uint32_t>(&p - m.store.pieces.data())};
    }
  }
  ADD_FAILURE() << "no piece at line " << fileLine << " column " << column;
  return {};
}

inline ModelName& addName(ProgramModel& m, const std::string& text, NameCategory category,
                          int typeCode, const std::string& written,
                          std::initializer_list<long> fileLines) {
  for (ModelName& n : m.names) {
    if (n.text == text) return n;
  }
  ModelName n;
  n.text = text;
  n.category = category;
  n.typeCode = typeCode;
  n.array = text.size() > 2 && text.back() == ')';
  for (long l : fileLines) {
    const std::string_view line = m.lines[static_cast<size_t>(l - 1)];
    size_t at = line.find(written);
    SourcePlace p{l, static_cast<long>(at) + 1, static_cast<int>(written.size())};
    if (category == NameCategory::ReservedWord) {
      n.pieces.push_back(pieceAt(m, l, p.column));
    } else {
      n.uses.push_back({p, statementOfLine(m, l), 0, false, false});
    }
    long s = statementOfLine(m, l);
    if (n.statements.empty() || n.statements.back() != s) n.statements.push_back(s);
  }
  m.names.push_back(n);
  return m.names.back();
}

// Arrays at their DIM, a DEF FN, and names that are neither.
inline ProgramModel withDefinitions(std::string name) {
  return modelOf(
      {"10 DIM B(5), A(3)", "20 DEF FNA(X)=X*2", "30 A(1)=FNA(B(2))", "PRINT", "40 DIM Q"},
      std::move(name));
}

}  // namespace korva::testing
