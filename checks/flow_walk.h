#pragma once
// What the checks that follow a program's flow share: the order in which
// the interpreter keeps the statements, the edges of a statement, walks
// along chosen edges, and the place and words of a statement for findings.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "model/program_model.h"

namespace korva {

// Each statement's position in the order the interpreter keeps the lines
// (by number, a replaced line left out); kNoStatement for a replaced line.
class RunRanks {
 public:
  explicit RunRanks(const ProgramFlow& flow);
  std::uint32_t operator[](std::uint32_t s) const { return table_.empty() ? s : table_[s]; }
  size_t size() const { return count_; }

 private:
  size_t count_ = 0;
  // Empty when the lines run as they stand, none replaced: each
  // statement's rank is its own number then, and no table is kept.
  std::vector<std::uint32_t> table_;
};

// Each statement's keyword (0 for an assignment or an empty statement),
// read once for the checks that ask it of every statement.
std::vector<std::uint16_t> statementKeywords(const ProgramModel& model);

inline std::span<const StatementEdge> edgesOf(const ProgramFlow& flow, std::uint32_t s) {
  return {flow.edges.data() + flow.edgeStart[s], flow.edges.data() + flow.edgeStart[s + 1]};
}

// The statements reached from `starts` along the edges `follow` takes; a
// statement `stop` accepts is reached but not left.
std::vector<bool> walkFrom(const ProgramFlow& flow, const std::vector<std::uint32_t>& starts,
                           const std::function<bool(const StatementEdge&)>& follow,
                           const std::function<bool(std::uint32_t)>& stop = {});

// The edges that stay within one routine: on, jumps and loops (a call is
// followed by its return point, the Next edge of the calling statement).
inline bool staysInRoutine(const StatementEdge& e) {
  return e.kind == StatementEdgeKind::Next || e.kind == StatementEdgeKind::Jump ||
         e.kind == StatementEdgeKind::Loop;
}

// The statement's place: its line in the file and the column of its first piece.
struct StatementPlace {
  long fileLine = 0;
  long column = 0;
  long number = 0;  // the number of its line
};
StatementPlace placeOfStatement(const ProgramModel& model, std::uint32_t s);

// The statement's text as read, without blanks at its ends: for messages.
std::string statementText(const ProgramModel& model, std::uint32_t s);

// True when the statement runs nothing: empty, a remark, or an ELSE marker.
bool runsNothing(const ProgramModel& model, std::uint32_t s);

}  // namespace korva
