#include "checks/for_next.h"

#include <algorithm>
#include <map>
#include <span>

#include "checks/flow_walk.h"
#include "reading/interpreter/keyword_tokens.h"

namespace korva {

namespace {

// The loops open at each statement, as a set of keys (one per FOR
// variable, one per WHILE): a row of bits per statement in one block.
class OpenSets {
 public:
  using Row = std::span<std::uint64_t>;
  using ConstRow = std::span<const std::uint64_t>;

  void assign(size_t statements, size_t keys) {
    words_ = (keys + 63) / 64;
    bits_.assign(statements * words_, 0);
  }
  size_t words() const { return words_; }
  Row at(size_t s) { return {bits_.data() + s * words_, words_}; }
  ConstRow at(size_t s) const { return {bits_.data() + s * words_, words_}; }

  static bool has(ConstRow row, size_t key) { return (row[key / 64] >> (key % 64)) & 1u; }
  static void set(Row row, size_t key, bool open) {
    const std::uint64_t bit = std::uint64_t{1} << (key % 64);
    row[key / 64] = open ? row[key / 64] | bit : row[key / 64] & ~bit;
  }

 private:
  size_t words_ = 0;
  std::vector<std::uint64_t> bits_;
};

// What a statement does to the open loops on its way on: the loops a FOR
// or WHILE opens, those a NEXT or WEND closes.
struct LoopEffect {
  std::vector<size_t> opens, closes;
  bool everyEdge = false;  // a WEND closes its loop on every edge, the others on their Next edge
};

struct LoopKeys {
  std::map<std::string, size_t> forKey;  // variable -> key
  std::vector<size_t> loopKey;           // per loop of the flow, its key
  std::vector<std::uint32_t>
      pairedLoop;  // per statement, the loop the pairing gives a NEXT or WEND
  // Every FOR loop as the run rank of its FOR and its key, ascending.
  std::vector<std::pair<std::uint32_t, size_t>> forRanks;
  std::vector<std::uint64_t> forMask, whileMask;  // which keys are FOR variables, which WHILEs
  size_t count = 0;
};

LoopKeys loopKeys(const ProgramFlow& flow, const std::vector<std::uint32_t>& rank) {
  LoopKeys k;
  k.pairedLoop.assign(rank.size(), kNoStatement);
  for (std::uint32_t i = 0; i < flow.loops.size(); ++i) {
    const FlowLoop& loop = flow.loops[i];
    if (loop.kind == LoopKind::For) {
      auto known = k.forKey.emplace(loop.variable, k.count);
      if (known.second) ++k.count;
      k.loopKey.push_back(known.first->second);
      k.forRanks.emplace_back(rank[loop.open], known.first->second);
    } else {
      k.loopKey.push_back(k.count++);
    }
    if (loop.close < k.pairedLoop.size() && k.pairedLoop[loop.close] == kNoStatement)
      k.pairedLoop[loop.close] = i;
  }
  std::sort(k.forRanks.begin(), k.forRanks.end());
  k.forMask.assign((k.count + 63) / 64, 0);
  k.whileMask = k.forMask;
  for (size_t i = 0; i < flow.loops.size(); ++i) {
    auto& mask = flow.loops[i].kind == LoopKind::For ? k.forMask : k.whileMask;
    mask[k.loopKey[i] / 64] |= std::uint64_t{1} << (k.loopKey[i] % 64);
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
        keywords_(statementKeywords(model)),
        rank_(runRanks(model.flow)),
        keys_(loopKeys(model.flow, rank_)) {}

  // From the start of the program, and then from each line nothing
  // reaches (code left over, or a routine whose call was lost), with no
  // loop open.
  void run() {
    const size_t count = flow_.lineStart.empty() ? 0 : flow_.lineStart.back();
    in_.assign(count, keys_.count);
    reached_.assign(count, false);
    findEffects(count);
    for (std::uint32_t line : flow_.runOrder) {
      const std::uint32_t first = flow_.lineStart[line];
      if (first < count && !reached_[first]) spread(first);
    }
    findClosable();
  }

  void spread(std::uint32_t start) {
    const size_t count = reached_.size();
    std::vector<std::uint64_t> scratch(in_.words());
    const OpenSets::Row out(scratch);
    std::vector<std::uint32_t> work = {start};
    reached_[start] = true;
    while (!work.empty()) {
      std::uint32_t s = work.back();
      work.pop_back();
      for (const StatementEdge& e : edgesOf(flow_, s)) {
        if (e.to >= count) continue;
        across(s, e, out);
        bool changed = !reached_[e.to];
        reached_[e.to] = true;
        OpenSets::Row in = in_.at(e.to);
        for (size_t w = 0; w < out.size(); ++w) {
          if (out[w] & ~in[w]) changed = true;
          in[w] |= out[w];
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
    for (size_t i = 0; i < flow_.loops.size(); ++i) {
      const FlowLoop& loop = flow_.loops[i];
      if (loop.close == kNoStatement && !closable(i)) {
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
  // What each FOR, WHILE, NEXT and WEND does to the open loops.
  void findEffects(size_t count) {
    effectOf_.assign(count, kNoStatement);
    auto effectAt = [&](std::uint32_t s) -> LoopEffect& {
      if (effectOf_[s] == kNoStatement) {
        effectOf_[s] = static_cast<std::uint32_t>(effects_.size());
        effects_.emplace_back();
      }
      return effects_[effectOf_[s]];
    };
    for (size_t i = 0; i < flow_.loops.size(); ++i) {
      if (flow_.loops[i].open < count)
        effectAt(flow_.loops[i].open).opens.push_back(keys_.loopKey[i]);
    }
    for (std::uint32_t s = 0; s < count; ++s) {
      if (keywords_[s] == k_.next) {
        effectAt(s).closes = nextCloses(s);
      } else if (keywords_[s] == k_.wend && keys_.pairedLoop[s] != kNoStatement) {
        LoopEffect& effect = effectAt(s);
        effect.everyEdge = true;
        effect.closes = {keys_.loopKey[keys_.pairedLoop[s]]};
      }
    }
  }

  // The FOR loops a NEXT closes: those it names, and when the pairing
  // gives it a loop, the loops opened inside that one too.
  std::vector<size_t> nextCloses(std::uint32_t s) const {
    std::vector<size_t> closes;
    for (const std::string& name : nextNames(model_, s)) {
      auto key = keys_.forKey.find(name);
      if (key != keys_.forKey.end()) closes.push_back(key->second);
    }
    if (keys_.pairedLoop[s] == kNoStatement) return closes;
    const std::uint32_t from = rank_[flow_.loops[keys_.pairedLoop[s]].open];
    auto inside = std::lower_bound(keys_.forRanks.begin(), keys_.forRanks.end(),
                                   std::make_pair(from, size_t{0}));
    for (; inside != keys_.forRanks.end() && inside->first < rank_[s]; ++inside) {
      closes.push_back(inside->second);
    }
    return closes;
  }

  // The loops open after statement s along edge e, into `out`.
  void across(std::uint32_t s, const StatementEdge& e, OpenSets::Row out) const {
    // A routine starts with no loop open: the interpreter's NEXT looks for
    // its FOR no further back than the GOSUB (or the trap) that entered it.
    if (e.kind == StatementEdgeKind::Call || e.kind == StatementEdgeKind::Trap) {
      std::fill(out.begin(), out.end(), 0);
      return;
    }
    const OpenSets::ConstRow in = in_.at(s);
    std::copy(in.begin(), in.end(), out.begin());
    if (effectOf_[s] == kNoStatement) return;
    const LoopEffect& effect = effects_[effectOf_[s]];
    if (!effect.everyEdge && e.kind != StatementEdgeKind::Next) return;
    for (size_t key : effect.opens) OpenSets::set(out, key, true);
    for (size_t key : effect.closes) OpenSets::set(out, key, false);
  }

  static bool anyOf(OpenSets::ConstRow open, const std::vector<std::uint64_t>& mask) {
    for (size_t w = 0; w < open.size(); ++w) {
      if (open[w] & mask[w]) return true;
    }
    return false;
  }
  bool anyFor(OpenSets::ConstRow open) const { return anyOf(open, keys_.forMask); }
  // "I, J": the variables of the FOR loops that may be open.
  std::string openFors(OpenSets::ConstRow open) const {
    std::string out;
    for (const auto& [name, key] : keys_.forKey) {
      if (OpenSets::has(open, key)) out += (out.empty() ? "" : ", ") + name;
    }
    return out;
  }
  bool anyWhile(OpenSets::ConstRow open) const { return anyOf(open, keys_.whileMask); }
  bool isOpen(OpenSets::ConstRow open, const std::string& name) const {
    auto key = keys_.forKey.find(name);
    return key != keys_.forKey.end() && OpenSets::has(open, key->second);
  }

  void closeFindings(std::uint32_t s, std::vector<Finding>& out) const {
    const std::uint16_t keyword = keywords_[s];
    if (keyword != k_.wend && keyword != k_.next) return;
    StatementPlace place = placeOfStatement(model_, s);
    if (keyword == k_.wend && !anyWhile(in_.at(s))) {
      out.push_back(
          {place.fileLine, place.column, "WEND without WHILE: no WHILE loop is open here"});
    }
    if (keyword != k_.next) return;
    std::vector<std::string> names = nextNames(model_, s);
    if (names.empty() && !anyFor(in_.at(s))) {
      out.push_back({place.fileLine, place.column, "NEXT without FOR: no FOR loop is open here"});
    }
    for (const std::string& name : names) {
      if (isOpen(in_.at(s), name)) continue;
      std::string open = openFors(in_.at(s));
      out.push_back({place.fileLine, place.column,
                     open.empty() ? "NEXT " + name + " without FOR: no FOR loop is open here"
                                  : "NEXT " + name + " closes no open loop: no FOR " + name +
                                        " is open here; the FOR loops open here are " + open});
      return;
    }
  }

  // Some NEXT (or WEND) that runs with the loop open can close it.
  bool closable(size_t loop) const { return OpenSets::has(closable_, keys_.loopKey[loop]); }

  // Per key, whether a NEXT or WEND that runs with its loop open can close
  // it: a WEND the WHILE loops open there; a bare NEXT, or one that names
  // an open loop (which closes the loops inside it too), the FOR loops.
  void findClosable() {
    closable_.assign(in_.words(), 0);
    for (std::uint32_t s = 0; s < reached_.size(); ++s) {
      if (!reached_[s]) continue;
      const OpenSets::ConstRow open = in_.at(s);
      const std::vector<std::uint64_t>* mask = nullptr;
      if (keywords_[s] == k_.wend) {
        mask = &keys_.whileMask;
      } else if (keywords_[s] == k_.next) {
        std::vector<std::string> names = nextNames(model_, s);
        if (names.empty() || std::any_of(names.begin(), names.end(),
                                         [&](const std::string& n) { return isOpen(open, n); }))
          mask = &keys_.forMask;
      }
      if (!mask) continue;
      for (size_t w = 0; w < open.size(); ++w) closable_[w] |= open[w] & (*mask)[w];
    }
  }

  const ProgramModel& model_;
  const ProgramFlow& flow_;
  const KeywordTokens& k_;
  const std::vector<std::uint16_t> keywords_;
  std::vector<std::uint32_t> rank_;
  LoopKeys keys_;
  OpenSets in_;
  std::vector<LoopEffect> effects_;      // those of the statements that have one
  std::vector<std::uint32_t> effectOf_;  // per statement, its index in effects_

  std::vector<bool> reached_;
  std::vector<std::uint64_t> closable_;  // a bit per key
};

}  // namespace

std::vector<Finding> checkForNext(const ProgramModel& model) {
  LoopReading reading(model);
  reading.run();
  return reading.findings();
}

}  // namespace korva
