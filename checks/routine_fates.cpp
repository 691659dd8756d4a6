#include "checks/routine_fates.h"

#include <algorithm>
#include <map>
#include <unordered_map>

#include "checks/flow_walk.h"
#include "reading/interpreter/keyword_tokens.h"

namespace korva {

namespace {

class Fates {
 public:
  explicit Fates(const ProgramModel& model)
      : model_(model),
        flow_(model.flow),
        k_(keywordTokens()),
        count_(flow_.lineStart.back()),
        canReturn_(count_, false) {}

  std::vector<RoutineFate> run() {
    findReturns();
    std::vector<RoutineFate> fates;
    for (const FlowRoutine& r : flow_.routines) {
      RoutineFate fate{r.start, r.trap, r.start < count_ && canReturn_[r.start], false, {}};
      fate.body = bodyOf(r.start);
      fates.push_back(std::move(fate));
    }
    findEnds(fates);
    return fates;
  }

 private:
  bool callsWithoutFallingThrough(std::uint32_t s) const {
    if (statementAt(model_, s).keyword == k_.on) return false;  // out of range goes on
    for (const StatementEdge& e : edgesOf(flow_, s)) {
      if (e.kind == StatementEdgeKind::Call) return true;
    }
    return false;
  }

  // Statement s goes on after its call only when a routine it calls can
  // return (ON ... GOSUB goes on too when its number is out of range).
  bool goesOn(const StatementEdge& e) const {
    if (!staysInRoutine(e)) return false;
    if (e.kind != StatementEdgeKind::Next || !callsWithoutFallingThrough(e.from)) return true;
    for (const StatementEdge& call : edgesOf(flow_, e.from)) {
      if (call.kind == StatementEdgeKind::Call && call.to < count_ && canReturn_[call.to]) {
        return true;
      }
    }
    return false;
  }

  bool isReturn(std::uint32_t s) const { return statementAt(model_, s).keyword == k_.return_; }

  // The statements from which a RETURN can be reached within a routine,
  // found backwards from the RETURNs; a call's way on opens when the
  // routine it calls is found to return.
  void findReturns() {
    std::vector<std::vector<std::uint32_t>> before(count_), callsOf(count_);
    for (const StatementEdge& e : flow_.edges) {
      if (e.to >= count_) continue;
      if (staysInRoutine(e)) before[e.to].push_back(e.from);
      if (e.kind == StatementEdgeKind::Call) callsOf[e.to].push_back(e.from);
    }
    std::vector<std::uint32_t> work;
    auto reach = [&](std::uint32_t s) {
      if (!canReturn_[s]) {
        canReturn_[s] = true;
        work.push_back(s);
      }
    };
    for (std::uint32_t s = 0; s < count_; ++s) {
      if (isReturn(s)) reach(s);
    }
    while (!work.empty()) {
      const std::uint32_t t = work.back();
      work.pop_back();
      for (std::uint32_t s : before[t]) {
        if (canReturn_[s]) continue;
        for (const StatementEdge& e : edgesOf(flow_, s)) {
          if (e.to == t && goesOn(e)) {
            reach(s);
            break;
          }
        }
      }
      // A routine that returns lets its callers go on after the call.
      for (std::uint32_t caller : callsOf[t]) {
        if (canReturn_[caller]) continue;
        for (const StatementEdge& e : edgesOf(flow_, caller)) {
          if (e.to < count_ && canReturn_[e.to] && goesOn(e)) {
            reach(caller);
            break;
          }
        }
      }
    }
  }

  std::vector<bool> bodyOf(std::uint32_t start) const {
    return walkFrom(
        flow_, {start}, [&](const StatementEdge& e) { return goesOn(e); },
        [&](std::uint32_t s) { return isReturn(s); });
  }

  // The routines that end the program: found for each routine once, and
  // again for its callers whenever a routine it calls is found to end it.
  void findEnds(std::vector<RoutineFate>& fates) {
    std::map<std::uint32_t, size_t> byStart;
    for (size_t i = 0; i < fates.size(); ++i) byStart[fates[i].start] = i;
    std::vector<std::vector<std::uint32_t>> lists(fates.size());
    std::vector<std::vector<size_t>> callers(fates.size());
    for (size_t i = 0; i < fates.size(); ++i) {
      for (std::uint32_t s = 0; s < count_; ++s) {
        if (!fates[i].body[s]) continue;
        lists[i].push_back(s);
        for (const StatementEdge& e : edgesOf(flow_, s)) {
          auto called = byStart.find(e.to);
          if (e.kind == StatementEdgeKind::Call && called != byStart.end()) {
            callers[called->second].push_back(i);
          }
        }
      }
    }
    std::vector<size_t> work(fates.size());
    for (size_t i = 0; i < fates.size(); ++i) work[i] = i;
    while (!work.empty()) {
      const size_t i = work.back();
      work.pop_back();
      RoutineFate& fate = fates[i];
      if (fate.returns || fate.endsProgram || !endsEveryWay(fate, lists[i], fates, byStart)) {
        continue;
      }
      fate.endsProgram = true;
      work.insert(work.end(), callers[i].begin(), callers[i].end());
    }
  }

  bool endsHere(std::uint32_t s, const std::vector<RoutineFate>& fates,
                const std::map<std::uint32_t, size_t>& byStart) const {
    const std::uint16_t t = statementAt(model_, s).keyword;
    if (t == k_.end || t == k_.system || t == k_.run || t == k_.chain) return true;
    for (const StatementEdge& e : edgesOf(flow_, s)) {
      auto called = byStart.find(e.to);
      if (e.kind == StatementEdgeKind::Call && called != byStart.end() &&
          fates[called->second].endsProgram) {
        return true;
      }
    }
    return false;
  }

  // Every statement of the body leads to an end of the program within it,
  // and none calls the routine again.
  bool endsEveryWay(const RoutineFate& fate, const std::vector<std::uint32_t>& list,
                    const std::vector<RoutineFate>& fates,
                    const std::map<std::uint32_t, size_t>& byStart) const {
    std::unordered_map<std::uint32_t, std::vector<std::uint32_t>> before;
    std::unordered_map<std::uint32_t, bool> ending;
    std::vector<std::uint32_t> work;
    for (std::uint32_t s : list) {
      for (const StatementEdge& e : edgesOf(flow_, s)) {
        const bool again = e.kind == StatementEdgeKind::Call || e.kind == StatementEdgeKind::Trap;
        if (again && e.to == fate.start) return false;
        if (e.to < count_ && fate.body[e.to]) before[e.to].push_back(s);
      }
      if (endsHere(s, fates, byStart)) {
        ending[s] = true;
        work.push_back(s);
      }
    }
    while (!work.empty()) {
      const std::uint32_t t = work.back();
      work.pop_back();
      for (std::uint32_t s : before[t]) {
        if (!ending[s]) {
          ending[s] = true;
          work.push_back(s);
        }
      }
    }
    return !list.empty() &&
           std::all_of(list.begin(), list.end(), [&](std::uint32_t s) { return ending[s]; });
  }

  const ProgramModel& model_;
  const ProgramFlow& flow_;
  const KeywordTokens& k_;
  const std::uint32_t count_;
  std::vector<bool> canReturn_;
};

}  // namespace

std::vector<RoutineFate> routineFates(const ProgramModel& model) {
  if (model.flow.lineStart.empty()) return {};
  return Fates(model).run();
}

}  // namespace korva
