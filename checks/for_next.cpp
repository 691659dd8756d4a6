#include "checks/for_next.h"

#include <algorithm>
#include <map>

#include "checks/flow_walk.h"
#include "reading/interpreter/keyword_tokens.h"

namespace korva {

namespace {

// The loops open at a statement, as a set of keys: one per FOR variable,
// one per WHILE.
using OpenSet = std::vector<bool>;

struct LoopKeys {
  std::map<std::string, size_t> forKey;      // variable -> key
  std::map<std::uint32_t, size_t> whileKey;  // WHILE statement -> key
  std::map<std::uint32_t, size_t> closes;    // WEND or NEXT -> the loop the pairing gives it
  size_t count = 0;
};

LoopKeys loopKeys(const ProgramFlow& flow) {
  LoopKeys k;
  for (size_t i = 0; i < flow.loops.size(); ++i) {
    const FlowLoop& loop = flow.loops[i];
    if (loop.kind == LoopKind::For) {
      if (!k.forKey.count(loop.variable)) k.forKey[loop.variable] = k.count++;
    } else {
      k.whileKey[loop.open] = k.count++;
    }
    if (loop.close != kNoStatement) k.closes.emplace(loop.close, i);
  }
  return k;
}

std::string upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

// The variables a NEXT names, in capitals with their signs.
std::vector<std::string> nextNames(const ProgramModel& model, std::uint32_t s) {
  const ModelCodeLine& line = codeLineOf(model, s);
  const Statement& st = statementAt(model, s);
  std::vector<std::string> names;
  for (std::uint32_t p = st.firstPiece + 1; p < st.firstPiece + st.pieceCount; ++p) {
    const Piece& piece = line.reading.pieces[p];
    if (piece.kind == PieceKind::Name) names.push_back(upper(pieceText(model, line, piece)));
  }
  return names;
}

class LoopReading {
 public:
  explicit LoopReading(const ProgramModel& model)
      : model_(model),
        flow_(model.flow),
        k_(keywordTokens()),
        keys_(loopKeys(model.flow)),
        rank_(runRanks(model.flow)) {}

  // From the start of the program, and then from each line nothing
  // reaches (code left over, or a routine whose call was lost), with no
  // loop open.
  void run() {
    const size_t count = flow_.lineStart.empty() ? 0 : flow_.lineStart.back();
    in_.assign(count, OpenSet(keys_.count, false));
    reached_.assign(count, false);
    for (std::uint32_t line : flow_.runOrder) {
      const std::uint32_t first = flow_.lineStart[line];
      if (first < count && !reached_[first]) spread(first);
    }
  }

  void spread(std::uint32_t start) {
    const size_t count = reached_.size();
    std::vector<std::uint32_t> work = {start};
    reached_[start] = true;
    while (!work.empty()) {
      std::uint32_t s = work.back();
      work.pop_back();
      for (const StatementEdge& e : edgesOf(flow_, s)) {
        if (e.to >= count) continue;
        OpenSet out = across(s, e);
        bool changed = !reached_[e.to];
        reached_[e.to] = true;
        for (size_t i = 0; i < out.size(); ++i) {
          if (out[i] && !in_[e.to][i]) changed = in_[e.to][i] = true;
        }
        if (changed) work.push_back(e.to);
      }
    }
  }

  std::vector<Finding> findings() const {
    std::vector<Finding> out;
    for (std::uint32_t line : flow_.runOrder) {
      for (std::uint32_t s = flow_.lineStart[line]; s < flow_.lineStart[line + 1]; ++s) {
        closeFindings(s, out);
      }
    }
    for (const FlowLoop& loop : flow_.loops) {
      if (loop.close == kNoStatement && !closable(loop)) {
        StatementPlace place = placeOfStatement(model_, loop.open);
        out.push_back({place.fileLine, place.column,
                       loop.kind == LoopKind::For
                           ? "FOR " + loop.variable + " has no NEXT that can close it"
                           : "WHILE has no WEND that can close it"});
      }
    }
    std::sort(out.begin(), out.end(), [](const Finding& a, const Finding& b) {
      return a.fileLine != b.fileLine ? a.fileLine < b.fileLine : a.column < b.column;
    });
    return out;
  }

 private:
  // The loops open after statement s along edge e.
  OpenSet across(std::uint32_t s, const StatementEdge& e) const {
    // A routine starts with no loop open: the interpreter's NEXT looks for
    // its FOR no further back than the GOSUB (or the trap) that entered it.
    if (e.kind == StatementEdgeKind::Call || e.kind == StatementEdgeKind::Trap)
      return OpenSet(keys_.count);
    OpenSet out = in_[s];
    const Statement& st = statementAt(model_, s);
    if (st.keyword == k_.for_ && e.kind == StatementEdgeKind::Next) {
      for (const FlowLoop& loop : flow_.loops) {
        if (loop.open == s) out[keys_.forKey.at(loop.variable)] = true;
      }
    } else if (st.keyword == k_.while_ && e.kind == StatementEdgeKind::Next) {
      auto key = keys_.whileKey.find(s);
      if (key != keys_.whileKey.end()) out[key->second] = true;
    } else if (st.keyword == k_.next && e.kind == StatementEdgeKind::Next) {
      for (const std::string& name : nextNames(model_, s)) {
        auto key = keys_.forKey.find(name);
        if (key != keys_.forKey.end()) out[key->second] = false;
      }
      auto paired = keys_.closes.find(s);
      if (paired != keys_.closes.end()) {
        // Closing a loop closes the loops opened inside it too.
        const std::uint32_t from = rank_[flow_.loops[paired->second].open];
        for (const FlowLoop& loop : flow_.loops) {
          if (loop.kind == LoopKind::For && rank_[loop.open] >= from &&
              rank_[loop.open] < rank_[s]) {
            out[keys_.forKey.at(loop.variable)] = false;
          }
        }
      }
    } else if (st.keyword == k_.wend) {
      auto paired = keys_.closes.find(s);
      if (paired != keys_.closes.end())
        out[keys_.whileKey.at(flow_.loops[paired->second].open)] = false;
    }
    return out;
  }

  bool anyFor(const OpenSet& open) const {
    return std::any_of(keys_.forKey.begin(), keys_.forKey.end(),
                       [&](const auto& k) { return open[k.second]; });
  }
  // "I, J": the variables of the FOR loops that may be open.
  std::string openFors(const OpenSet& open) const {
    std::string out;
    for (const auto& [name, key] : keys_.forKey) {
      if (open[key]) out += (out.empty() ? "" : ", ") + name;
    }
    return out;
  }
  bool anyWhile(const OpenSet& open) const {
    return std::any_of(keys_.whileKey.begin(), keys_.whileKey.end(),
                       [&](const auto& k) { return open[k.second]; });
  }
  bool isOpen(const OpenSet& open, const std::string& name) const {
    auto key = keys_.forKey.find(name);
    return key != keys_.forKey.end() && open[key->second];
  }

  void closeFindings(std::uint32_t s, std::vector<Finding>& out) const {
    const Statement& st = statementAt(model_, s);
    StatementPlace place = placeOfStatement(model_, s);
    if (st.keyword == k_.wend && !anyWhile(in_[s])) {
      out.push_back(
          {place.fileLine, place.column, "WEND without WHILE: no WHILE loop is open here"});
    }
    if (st.keyword != k_.next) return;
    std::vector<std::string> names = nextNames(model_, s);
    if (names.empty() && !anyFor(in_[s])) {
      out.push_back({place.fileLine, place.column, "NEXT without FOR: no FOR loop is open here"});
    }
    for (const std::string& name : names) {
      if (isOpen(in_[s], name)) continue;
      std::string open = openFors(in_[s]);
      out.push_back({place.fileLine, place.column,
                     open.empty() ? "NEXT " + name + " without FOR: no FOR loop is open here"
                                  : "NEXT " + name + " closes no open loop: no FOR " + name +
                                        " is open here; the FOR loops open here are " + open});
      return;
    }
  }

  // Some NEXT (or WEND) that runs with the loop open can close it.
  bool closable(const FlowLoop& loop) const {
    const size_t key =
        loop.kind == LoopKind::For ? keys_.forKey.at(loop.variable) : keys_.whileKey.at(loop.open);
    for (std::uint32_t s = 0; s < in_.size(); ++s) {
      if (!reached_[s] || !in_[s][key]) continue;
      const Statement& st = statementAt(model_, s);
      if (loop.kind == LoopKind::While && st.keyword == k_.wend) return true;
      if (loop.kind == LoopKind::For && st.keyword == k_.next) {
        // A bare NEXT, its own, or an open outer loop's, which closes the
        // loops inside it too.
        std::vector<std::string> names = nextNames(model_, s);
        if (names.empty() || std::any_of(names.begin(), names.end(),
                                         [&](const std::string& n) { return isOpen(in_[s], n); })) {
          return true;
        }
      }
    }
    return false;
  }

  const ProgramModel& model_;
  const ProgramFlow& flow_;
  const KeywordTokens& k_;
  LoopKeys keys_;
  std::vector<std::uint32_t> rank_;
  std::vector<OpenSet> in_;
  std::vector<bool> reached_;
};

}  // namespace

std::vector<Finding> checkForNext(const ProgramModel& model) {
  LoopReading reading(model);
  reading.run();
  return reading.findings();
}

}  // namespace korva
