#include "checks/unreachable.h"

#include "checks/program_flow.h"

namespace korva {

namespace {

std::vector<bool> reachedLines(const ProgramFlow& flow) {
  std::vector<bool> reached(flow.lines.size(), false);
  std::vector<size_t> work = {0};
  reached[0] = true;
  auto reach = [&](size_t i) {
    if (!reached[i]) {
      reached[i] = true;
      work.push_back(i);
    }
  };
  while (!work.empty()) {
    size_t i = work.back();
    work.pop_back();
    const auto& line = flow.lines[i];
    for (size_t t : line.jumps) reach(t);
    for (size_t t : line.entries) reach(t);
    if (line.fallsThrough && i + 1 < flow.lines.size()) reach(i + 1);
  }
  return reached;
}

Finding deadRun(const EngineModel& model, const FlowLine& first, const FlowLine& last) {
  const auto& place = model.statements[first.statement].place;
  std::string text = last.number == first.number ? "line " + std::to_string(first.number) + " is"
                                                 : "lines " + std::to_string(first.number) + "-" +
                                                       std::to_string(last.number) + " are";
  return {place.fileLine, place.column,
          text + " never run: no jump reaches " + std::to_string(first.number) +
              " and the line before does not run on into it"};
}

}  // namespace

std::vector<Finding> checkUnreachable(const EngineModel& model) {
  ProgramFlow flow = buildFlow(model);
  std::vector<Finding> out;
  if (flow.lines.empty()) return out;
  std::vector<bool> reached = reachedLines(flow);
  for (size_t i = 0; i < flow.lines.size();) {
    if (reached[i]) {
      ++i;
      continue;
    }
    size_t end = i;
    bool code = false;
    for (; end < flow.lines.size() && !reached[end]; ++end) {
      if (!flow.lines[end].codeless) code = true;
    }
    if (code) out.push_back(deadRun(model, flow.lines[i], flow.lines[end - 1]));
    i = end;
  }
  return out;
}

}  // namespace korva
