#include "checks/program_flow.h"

#include <array>
#include <cctype>
#include <string_view>

#include "checks/code_text.h"

namespace korva {

namespace {

// Statements after which control never reaches the next line.
constexpr std::array<std::string_view, 8> kEndingWords = {"GOTO",   "RETURN", "END",   "STOP",
                                                          "SYSTEM", "RUN",    "CHAIN", "RESUME"};

// A failed RUN or CHAIN (a program not found) goes to the error trap,
// and a RESUME NEXT there carries on after it, so in a program with
// RESUME NEXT those two may be followed by the next line.
bool endsControl(std::string_view statement, bool resumeNext) {
  if (resumeNext && (beginsWithWord(statement, "RUN") || beginsWithWord(statement, "CHAIN"))) {
    return false;
  }
  for (auto word : kEndingWords) {
    if (beginsWithWord(statement, word)) return true;
  }
  return false;
}

bool contains(std::string_view s, std::string_view part) {
  return s.find(part) != std::string_view::npos;
}

// The numbers written after GOTO, THEN and ELSE (jumps) and after GOSUB,
// RESUME, RETURN and RUN (other ways in) in the code of one statement,
// lists included. They are read from the text as well as taken from the
// model, since a number the engine passes over (as in "0GOTO 65000")
// still sends control there.
void textTargets(std::string_view statement, std::vector<long>& jumps, std::vector<long>& entries) {
  static constexpr std::array<std::pair<std::string_view, bool>, 9> kWords = {{{"GOTO", true},
                                                                               {"GO TO", true},
                                                                               {"THEN", true},
                                                                               {"ELSE", true},
                                                                               {"GOSUB", false},
                                                                               {"GO SUB", false},
                                                                               {"RESUME", false},
                                                                               {"RETURN", false},
                                                                               {"RUN", false}}};
  for (size_t i = 0; i < statement.size(); ++i) {
    for (const auto& [word, jump] : kWords) {
      if (statement.compare(i, word.size(), word) != 0) continue;
      size_t j = i + word.size();
      for (;;) {
        while (j < statement.size() && (statement[j] == ' ' || statement[j] == ',')) ++j;
        size_t start = j;
        long number = 0;
        while (j < statement.size() && std::isdigit(static_cast<unsigned char>(statement[j])) &&
               number <= 65529) {
          number = number * 10 + (statement[j++] - '0');
        }
        if (j == start) break;
        (jump ? jumps : entries).push_back(number);
      }
      i = j > i ? j - 1 : i;
      break;
    }
  }
}

// Reads one line's code into `line`: it ends control when an ending
// statement stands before any IF (everything after an IF may be skipped).
// A loop end counts as falling through, since a loop that runs no times
// jumps past it.
void readCode(std::string_view text, bool resumeNext, FlowLine& line, std::vector<long>& jumps,
              std::vector<long>& entries) {
  bool inIf = false;
  bool ends = false;
  bool loopEnd = false;
  for (const auto& statement : codeStatements(text)) {
    if (statement.empty()) continue;
    line.codeless = false;
    if (contains(statement, "RETURN")) line.returns = true;
    if (contains(statement, "NEXT") || contains(statement, "WEND")) loopEnd = true;
    textTargets(statement, jumps, entries);
    if (beginsWithWord(statement, "IF")) inIf = true;
    if (!inIf && !ends) ends = endsControl(statement, resumeNext);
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

ProgramFlow buildFlow(const EngineModel& model) {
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
  bool resumeNext = false;
  for (const auto& s : model.statements) {
    for (const auto& statement : codeStatements(textAfterNumber(model, s))) {
      resumeNext = resumeNext || contains(statement, "RESUME NEXT");
    }
  }
  std::map<long, std::pair<std::vector<long>, std::vector<long>>> written;
  for (const auto& [number, members] : groups) {
    FlowLine line;
    line.number = number;
    line.statement = members.front();
    std::string text;
    for (size_t i : members) {
      text.append(textAfterNumber(model, model.statements[i]));
      text.push_back(':');
    }
    readCode(text, resumeNext, line, written[number].first, written[number].second);
    flow.index[number] = flow.lines.size();
    flow.lines.push_back(std::move(line));
  }
  for (const auto& [number, targets] : written) {
    auto& line = flow.lines[flow.index[number]];
    for (long t : targets.first) {
      if (auto to = flow.index.find(t); to != flow.index.end()) line.jumps.push_back(to->second);
    }
    for (long t : targets.second) {
      if (auto to = flow.index.find(t); to != flow.index.end()) line.entries.push_back(to->second);
    }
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
