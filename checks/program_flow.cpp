#include "checks/program_flow.h"

#include <array>
#include <string_view>

#include "checks/code_text.h"

namespace korva {

namespace {

// Statements after which control never reaches the next line.
constexpr std::array<std::string_view, 8> kEndingWords = {"GOTO",   "RETURN", "END",   "STOP",
                                                          "SYSTEM", "RUN",    "CHAIN", "RESUME"};

bool endsControl(std::string_view statement) {
  for (auto word : kEndingWords) {
    if (beginsWithWord(statement, word)) return true;
  }
  return false;
}

bool contains(std::string_view s, std::string_view part) {
  return s.find(part) != std::string_view::npos;
}

// Reads one line's code into `line`: it ends control when an ending
// statement stands before any IF (everything after an IF may be skipped).
// A loop end counts as falling through, since a loop that runs no times
// jumps past it.
void readCode(std::string_view text, FlowLine& line) {
  bool inIf = false;
  bool ends = false;
  bool loopEnd = false;
  for (const auto& statement : codeStatements(text)) {
    if (statement.empty()) continue;
    line.codeless = false;
    if (contains(statement, "RETURN")) line.returns = true;
    if (contains(statement, "NEXT") || contains(statement, "WEND")) loopEnd = true;
    if (beginsWithWord(statement, "IF")) inIf = true;
    if (!inIf && !ends) ends = endsControl(statement);
  }
  line.fallsThrough = !ends || loopEnd;
}

}  // namespace

bool isJumpKind(ReferenceKind kind) {
  return kind == ReferenceKind::Goto || kind == ReferenceKind::Then ||
         kind == ReferenceKind::Else || kind == ReferenceKind::OnGoto;
}

bool isCallKind(ReferenceKind kind) {
  return kind == ReferenceKind::Gosub || kind == ReferenceKind::OnGosub ||
         kind == ReferenceKind::OnEventGosub;
}

bool isFlowKind(ReferenceKind kind) {
  switch (kind) {
    case ReferenceKind::Restore:
    case ReferenceKind::Erl:
    case ReferenceKind::List:
    case ReferenceKind::Llist:
    case ReferenceKind::Delete:
    case ReferenceKind::Edit:
    case ReferenceKind::Renum:
    case ReferenceKind::Auto:
    case ReferenceKind::ChainDelete:
      return false;
    default:
      return true;
  }
}

bool zeroMeansNone(ReferenceKind kind) {
  return kind == ReferenceKind::OnErrorGoto || kind == ReferenceKind::Resume ||
         kind == ReferenceKind::OnEventGosub;
}

ProgramFlow buildFlow(const ProgramModel& model) {
  ProgramFlow flow;
  // Unnumbered lines belong to the numbered line before them.
  std::map<long, std::vector<size_t>> groups;
  long current = -1;
  for (size_t i = 0; i < model.statements.size(); ++i) {
    const auto& s = model.statements[i];
    if (s.place.length > 0) {
      current = s.number;
      groups[current].clear();  // a later definition replaces the earlier
    }
    if (current >= 0) groups[current].push_back(i);
  }
  for (const auto& [number, members] : groups) {
    FlowLine line;
    line.number = number;
    line.statement = members.front();
    std::string text;
    for (size_t i : members) {
      text.append(textAfterNumber(model, model.statements[i]));
      text.push_back(':');
    }
    readCode(text, line);
    flow.index[number] = flow.lines.size();
    flow.lines.push_back(std::move(line));
  }
  for (const auto& r : model.references) {
    auto from = flow.index.find(r.source);
    auto to = flow.index.find(r.target);
    if (from == flow.index.end() || to == flow.index.end() || !isFlowKind(r.kind)) continue;
    if (!inCode(model, r.place)) continue;
    if (r.target == 0 && zeroMeansNone(r.kind)) continue;
    auto& line = flow.lines[from->second];
    (isJumpKind(r.kind) ? line.jumps : line.entries).push_back(to->second);
  }
  return flow;
}

}  // namespace korva
