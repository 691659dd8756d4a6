#include "checks/routine_fates.h"

#include <algorithm>

#include "checks/flow_walk.h"
#include "reading/interpreter/keyword_tokens.h"

namespace korva {

namespace {

class Fates {
 public:
  explicit Fates(const ProgramModel& model)
      : model_(model), flow_(model.flow), k_(keywordTokens()) {
    for (size_t i = 0; i < flow_.routines.size(); ++i)
      byStart_.push_back({flow_.routines[i].start, i});
    std::sort(byStart_.begin(), byStart_.end());
  }

  std::vector<RoutineFate> run() {
    std::vector<RoutineFate> fates;
    for (const FlowRoutine& r : flow_.routines)
      fates.push_back({r.start, r.trap, false, false, {}});
    // The routines that can return grow until none more can.
    for (bool grew = true; grew;) {
      grew = false;
      for (auto& fate : fates) {
        if (fate.returns) continue;
        fate.body = bodyOf(fate.start, fates);
        fate.returns = reachesReturn(fate.body);
        grew = grew || fate.returns;
      }
    }
    for (auto& fate : fates) fate.body = bodyOf(fate.start, fates);
    // A routine that calls one that ends the program ends it there too.
    for (bool grew = true; grew;) {
      grew = false;
      for (auto& fate : fates) {
        if (fate.returns || fate.endsProgram) continue;
        fate.endsProgram = endsEveryWay(fate, fates);
        grew = grew || fate.endsProgram;
      }
    }
    return fates;
  }

 private:
  const RoutineFate* fateAt(std::uint32_t start, const std::vector<RoutineFate>& fates) const {
    auto it = std::lower_bound(byStart_.begin(), byStart_.end(), std::make_pair(start, size_t{0}));
    return it != byStart_.end() && it->first == start ? &fates[it->second] : nullptr;
  }

  // Statement s goes on after its call only when a routine it calls returns
  // (ON ... GOSUB goes on too when its number is out of range).
  bool goesOnAfterCall(std::uint32_t s, const std::vector<RoutineFate>& fates) const {
    bool calls = false;
    for (const StatementEdge& e : edgesOf(flow_, s)) {
      if (e.kind != StatementEdgeKind::Call) continue;
      calls = true;
      const RoutineFate* called = fateAt(e.to, fates);
      if (!called || called->returns) return true;
    }
    return !calls || statementAt(model_, s).keyword == k_.on;
  }

  std::vector<bool> bodyOf(std::uint32_t start, const std::vector<RoutineFate>& fates) const {
    return walkFrom(
        flow_, {start},
        [&](const StatementEdge& e) {
          if (!staysInRoutine(e)) return false;
          return e.kind != StatementEdgeKind::Next || goesOnAfterCall(e.from, fates);
        },
        [&](std::uint32_t s) { return statementAt(model_, s).keyword == k_.return_; });
  }

  bool reachesReturn(const std::vector<bool>& body) const {
    for (std::uint32_t s = 0; s < body.size(); ++s) {
      if (body[s] && statementAt(model_, s).keyword == k_.return_) return true;
    }
    return false;
  }

  bool endsHere(std::uint32_t s, const std::vector<RoutineFate>& fates) const {
    const std::uint16_t t = statementAt(model_, s).keyword;
    if (t == k_.end || t == k_.system || t == k_.run || t == k_.chain) return true;
    for (const StatementEdge& e : edgesOf(flow_, s)) {
      const RoutineFate* called = e.kind == StatementEdgeKind::Call ? fateAt(e.to, fates) : nullptr;
      if (called && called->endsProgram) return true;
    }
    return false;
  }

  // Every statement of the body leads to an end of the program within it,
  // and none calls the routine again.
  bool endsEveryWay(const RoutineFate& fate, const std::vector<RoutineFate>& fates) const {
    const size_t count = fate.body.size();
    std::vector<bool> ending(count, false);
    bool any = false;
    for (std::uint32_t s = 0; s < count; ++s) {
      if (fate.body[s] && endsHere(s, fates)) ending[s] = any = true;
    }
    if (!any) return false;
    for (bool grew = true; grew;) {
      grew = false;
      for (std::uint32_t s = 0; s < count; ++s) {
        if (!fate.body[s] || ending[s]) continue;
        for (const StatementEdge& e : edgesOf(flow_, s)) {
          if (e.to < count && fate.body[e.to] && ending[e.to]) {
            ending[s] = grew = true;
            break;
          }
        }
      }
    }
    for (std::uint32_t s = 0; s < count; ++s) {
      if (!fate.body[s]) continue;
      if (!ending[s]) return false;
      for (const StatementEdge& e : edgesOf(flow_, s)) {
        if ((e.kind == StatementEdgeKind::Call || e.kind == StatementEdgeKind::Trap) &&
            e.to == fate.start) {
          return false;
        }
      }
    }
    return true;
  }

  const ProgramModel& model_;
  const ProgramFlow& flow_;
  const KeywordTokens& k_;
  std::vector<std::pair<std::uint32_t, size_t>> byStart_;
};

}  // namespace

std::vector<RoutineFate> routineFates(const ProgramModel& model) {
  if (model.flow.lineStart.empty()) return {};
  return Fates(model).run();
}

}  // namespace korva
