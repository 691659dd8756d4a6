#include "checks/for_next.h"

#include <algorithm>
#include <span>
#include <string_view>

#include "checks/flow_walk.h"
#include "reading/interpreter/keyword_tokens.h"

namespace korva {

namespace {

// The loops open at each statement, as a set of keys (one per FOR
// variable, one per WHILE, and one for the statement being reached at
// all): a row of bits per statement in one block.
class OpenSets {
 public:
  using Row = std::span<std::uint64_t>;
  using ConstRow = std::span<const std::uint64_t>;

  void assign(size_t statements, size_t keys) {
    statements_ = statements;
    words_ = (keys + 63) / 64;
    bits_.assign(statements * words_, 0);
  }
  size_t statements() const { return statements_; }
  size_t words() const { return words_; }
  Row at(size_t s) { return {bits_.data() + s * words_, words_}; }
  ConstRow at(size_t s) const { return {bits_.data() + s * words_, words_}; }

  static bool has(ConstRow row, size_t key) { return (row[key / 64] >> (key % 64)) & 1u; }
  static void set(Row row, size_t key, bool open) {
    const std::uint64_t bit = std::uint64_t{1} << (key % 64);
    row[key / 64] = open ? row[key / 64] | bit : row[key / 64] & ~bit;
  }

 private:
  size_t statements_ = 0, words_ = 0;
  std::vector<std::uint64_t> bits_;
};

constexpr std::uint32_t kNoKey = 0xFFFFFFFFu;

// The keys of the open sets: one per FOR variable, numbered in the order
// of the variables' names (the order in which a finding lists them), then
// one per WHILE loop; after them, one that marks a statement reached.
struct LoopKeys {
  std::vector<std::string_view> forNames;  // ascending; a FOR variable's key is its index
  std::vector<std::uint32_t> loopKey;      // per loop of the flow, its key
  // Every FOR loop as the run rank of its FOR and its key, ascending.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> forRanks;
  std::vector<std::uint64_t> forMask, whileMask;  // which keys are FOR variables, which WHILEs
  size_t count = 0;  // of the loops' keys; the key `count` marks a statement reached

  // The key of a FOR variable, kNoKey when no FOR has it.
  std::uint32_t forKey(std::string_view name) const {
    auto at = std::lower_bound(forNames.begin(), forNames.end(), name);
    if (at == forNames.end() || *at != name) return kNoKey;
    return static_cast<std::uint32_t>(at - forNames.begin());
  }
};

std::vector<std::string_view> forVariables(const ProgramFlow& flow) {
  std::vector<std::string_view> names;
  for (const FlowLoop& loop : flow.loops) {
    // Loops in a row often share their variable: those are left out at once.
    if (loop.kind == LoopKind::For && (names.empty() || names.back() != loop.variable))
      names.push_back(loop.variable);
  }
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

LoopKeys loopKeys(const ProgramFlow& flow, const RunRanks& rank) {
  LoopKeys k;
  k.forNames = forVariables(flow);
  k.count = k.forNames.size();
  k.loopKey.reserve(flow.loops.size());
  const FlowLoop* lastFor = nullptr;  // loops in a row often share their variable
  for (const FlowLoop& loop : flow.loops) {
    if (loop.kind == LoopKind::For) {
      const bool same = lastFor && lastFor->variable == loop.variable;
      k.loopKey.push_back(same ? k.forRanks.back().second : k.forKey(loop.variable));
      k.forRanks.emplace_back(rank[loop.open], k.loopKey.back());
      lastFor = &loop;
    } else {
      k.loopKey.push_back(static_cast<std::uint32_t>(k.count++));
    }
  }
  // The loops come in run order, so this is mostly sorted already.
  if (!std::is_sorted(k.forRanks.begin(), k.forRanks.end()))
    std::sort(k.forRanks.begin(), k.forRanks.end());
  k.forMask.assign((k.count + 1 + 63) / 64, 0);
  k.whileMask = k.forMask;
  for (size_t i = 0; i < flow.loops.size(); ++i) {
    auto& mask = flow.loops[i].kind == LoopKind::For ? k.forMask : k.whileMask;
    mask[k.loopKey[i] / 64] |= std::uint64_t{1} << (k.loopKey[i] % 64);
  }
  return k;
}

// Each loop by the statement at one of its ends (its FOR or WHILE, or its
// NEXT or WEND), in the order of the statements; at one statement, in the
// order of the loops.
std::vector<std::pair<std::uint32_t, std::uint32_t>> loopsAt(const ProgramFlow& flow, bool close) {
  std::vector<std::pair<std::uint32_t, std::uint32_t>> at;
  at.reserve(flow.loops.size());
  for (std::uint32_t i = 0; i < flow.loops.size(); ++i) {
    const std::uint32_t s = close ? flow.loops[i].close : flow.loops[i].open;
    if (s != kNoStatement) at.emplace_back(s, i);
  }
  // Mostly in order already: the loops come in run order.
  if (!std::is_sorted(at.begin(), at.end())) std::sort(at.begin(), at.end());
  return at;
}

void upperInto(std::string_view text, std::string& out) {
  out.assign(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
}

// What a statement does to the open loops on its way on: the loops a FOR
// or WHILE opens, those a NEXT or WEND closes, kept in the pools of the
// reading.
struct LoopEffect {
  std::uint32_t firstKey = 0, opens = 0, closes = 0;  // the keys opened, then those closed
  std::uint32_t firstName = 0, names = 0;             // the variables a NEXT names
  bool everyEdge = false;  // a WEND closes its loop on every edge, the others on their Next edge
};

// A variable a NEXT names: its piece, and the key of its FOR loops.
struct NextName {
  std::uint32_t piece = 0;
  std::uint32_t key = kNoKey;
};

class LoopReading {
 public:
  explicit LoopReading(const ProgramModel& model)
      : model_(model),
        flow_(model.flow),
        k_(keywordTokens()),
        keywords_(statementKeywords(model)),
        rank_(model.flow),
        keys_(loopKeys(model.flow, rank_)) {}

  // From the start of the program, and then from each line nothing
  // reaches (code left over, or a routine whose call was lost), with no
  // loop open.
  void run() {
    const size_t count = flow_.lineStart.empty() ? 0 : flow_.lineStart.back();
    in_.assign(count, keys_.count + 1);
    scratch_.assign(in_.words(), 0);
    none_.assign(in_.words(), 0);
    OpenSets::set(none_, keys_.count, true);
    findEffects(count);
    for (std::uint32_t line : flow_.runOrder) {
      const std::uint32_t first = flow_.lineStart[line];
      if (first < count && !reached(first)) spread(first);
    }
    findClosable();
  }

  void spread(std::uint32_t start) {
    const size_t count = in_.statements();
    work_.assign(1, start);
    OpenSets::set(in_.at(start), keys_.count, true);
    while (!work_.empty()) {
      const std::uint32_t s = work_.back();
      work_.pop_back();
      const OpenSets::ConstRow in = in_.at(s), after = afterEffect(s);
      const bool everyEdge = effectOf_[s] != kNoStatement && effects_[effectOf_[s]].everyEdge;
      for (const StatementEdge& e : edgesOf(flow_, s)) {
        if (e.to >= count) continue;
        // A routine starts with no loop open: the interpreter's NEXT looks
        // for its FOR no further back than the GOSUB (or the trap) that
        // entered it.
        const bool enters = e.kind == StatementEdgeKind::Call || e.kind == StatementEdgeKind::Trap;
        const bool onward = everyEdge || e.kind == StatementEdgeKind::Next;
        if (grow(e.to, enters ? OpenSets::ConstRow(none_) : onward ? after : in))
          work_.push_back(e.to);
      }
    }
  }

  std::vector<Finding> findings() const {
    // Each finding has a statement of its own, and so a place of its own:
    // they are looked for in any order and put in order at the end.
    std::vector<Finding> out;
    for (std::uint32_t s = 0; s < rank_.size(); ++s) {
      if (rank_[s] != kNoStatement) closeFindings(s, out);  // not of a replaced line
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
  // What each FOR, WHILE, NEXT and WEND does to the open loops, in the
  // order of the statements.
  void findEffects(size_t count) {
    effectOf_.assign(count, kNoStatement);
    effects_.reserve(flow_.loops.size() * 2);
    keyPool_.reserve(flow_.loops.size() * 2);
    names_.reserve(flow_.loops.size());
    const auto opened = loopsAt(flow_, false), closed = loopsAt(flow_, true);
    auto open = opened.begin(), close = closed.begin();
    for (std::uint32_t s = 0; s < count; ++s) {
      LoopEffect effect;
      effect.firstKey = static_cast<std::uint32_t>(keyPool_.size());
      effect.firstName = static_cast<std::uint32_t>(names_.size());
      for (; open != opened.end() && open->first == s; ++open, ++effect.opens)
        keyPool_.push_back(keys_.loopKey[open->second]);
      // The loop the pairing gives a NEXT or WEND: the first that ends here.
      const std::uint32_t paired =
          close != closed.end() && close->first == s ? close->second : kNoStatement;
      while (close != closed.end() && close->first == s) ++close;
      if (keywords_[s] == k_.next) {
        effect.names = readNextNames(s);
        effect.closes = nextCloses(s, effect, paired);
      } else if (keywords_[s] == k_.wend && paired != kNoStatement) {
        effect.everyEdge = true;
        effect.closes = 1;
        keyPool_.push_back(keys_.loopKey[paired]);
      } else if (effect.opens == 0) {
        continue;
      }
      effectOf_[s] = static_cast<std::uint32_t>(effects_.size());
      effects_.push_back(effect);
    }
  }

  // The variables NEXT statement s names, in capitals with their signs,
  // into names_; how many.
  std::uint32_t readNextNames(std::uint32_t s) {
    const ModelCodeLine& line = codeLineOf(model_, s);
    const Statement& st = statementAt(model_, s);
    std::uint32_t count = 0;
    for (std::uint32_t p = st.firstPiece + 1; p < st.firstPiece + st.pieceCount; ++p) {
      const Piece& piece = line.reading.pieces[p];
      if (piece.kind != PieceKind::Name) continue;
      upperInto(pieceText(model_, line, piece), name_);
      names_.push_back({p, keys_.forKey(name_)});
      ++count;
    }
    return count;
  }

  // The FOR loops a NEXT closes, into the key pool: those it names, and
  // when the pairing gives it a loop, the loops opened inside that one
  // too; how many.
  std::uint32_t nextCloses(std::uint32_t s, const LoopEffect& effect, std::uint32_t paired) {
    const size_t before = keyPool_.size();
    for (const NextName& name : namesOf(effect)) {
      if (name.key != kNoKey) keyPool_.push_back(name.key);
    }
    if (paired != kNoStatement) {
      const std::uint32_t from = rank_[flow_.loops[paired].open];
      auto inside = std::lower_bound(keys_.forRanks.begin(), keys_.forRanks.end(),
                                     std::make_pair(from, std::uint32_t{0}));
      for (; inside != keys_.forRanks.end() && inside->first < rank_[s]; ++inside)
        keyPool_.push_back(inside->second);
    }
    return static_cast<std::uint32_t>(keyPool_.size() - before);
  }

  std::span<const NextName> namesOf(const LoopEffect& effect) const {
    return {names_.data() + effect.firstName, effect.names};
  }
  // The variables NEXT statement s names, read once by findEffects.
  std::span<const NextName> namesOfNext(std::uint32_t s) const {
    return namesOf(effects_[effectOf_[s]]);
  }

  // The loops open after statement s on its way on: those open there,
  // with its effect on them (in scratch_).
  OpenSets::ConstRow afterEffect(std::uint32_t s) {
    const OpenSets::ConstRow in = in_.at(s);
    if (effectOf_[s] == kNoStatement) return in;
    const LoopEffect& effect = effects_[effectOf_[s]];
    for (size_t w = 0; w < in.size(); ++w) scratch_[w] = in[w];
    const OpenSets::Row out(scratch_);
    const std::uint32_t* key = keyPool_.data() + effect.firstKey;
    for (const std::uint32_t* end = key + effect.opens; key != end; ++key)
      OpenSets::set(out, *key, true);
    for (const std::uint32_t* end = key + effect.closes; key != end; ++key)
      OpenSets::set(out, *key, false);
    return out;
  }

  bool reached(std::uint32_t s) const { return OpenSets::has(in_.at(s), keys_.count); }

  // Statement s is reached with the loops of `open` open too (whose
  // reached mark it takes); whether that is news.
  bool grow(std::uint32_t s, OpenSets::ConstRow open) {
    bool changed = false;
    const OpenSets::Row in = in_.at(s);
    for (size_t w = 0; w < open.size(); ++w) {
      if (open[w] & ~in[w]) changed = true;
      in[w] |= open[w];
    }
    return changed;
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
    for (size_t key = 0; key < keys_.forNames.size(); ++key) {
      if (!OpenSets::has(open, key)) continue;
      if (!out.empty()) out += ", ";
      out += keys_.forNames[key];
    }
    return out;
  }
  bool anyWhile(OpenSets::ConstRow open) const { return anyOf(open, keys_.whileMask); }
  static bool isOpen(OpenSets::ConstRow open, const NextName& name) {
    return name.key != kNoKey && OpenSets::has(open, name.key);
  }

  void closeFindings(std::uint32_t s, std::vector<Finding>& out) const {
    const std::uint16_t keyword = keywords_[s];
    if (keyword == k_.wend && !anyWhile(in_.at(s))) {
      StatementPlace place = placeOfStatement(model_, s);
      out.push_back(
          {place.fileLine, place.column, "WEND without WHILE: no WHILE loop is open here"});
    }
    if (keyword != k_.next) return;
    const std::span<const NextName> names = namesOfNext(s);
    if (names.empty() && !anyFor(in_.at(s))) {
      StatementPlace place = placeOfStatement(model_, s);
      out.push_back({place.fileLine, place.column, "NEXT without FOR: no FOR loop is open here"});
    }
    for (const NextName& name : names) {
      if (!isOpen(in_.at(s), name)) return nextClosesNone(s, name, out);
    }
  }

  // NEXT statement s names a variable whose FOR is not open there.
  void nextClosesNone(std::uint32_t s, const NextName& name, std::vector<Finding>& out) const {
    const ModelCodeLine& line = codeLineOf(model_, s);
    std::string variable;
    upperInto(pieceText(model_, line, line.reading.pieces[name.piece]), variable);
    const std::string open = openFors(in_.at(s));
    const StatementPlace place = placeOfStatement(model_, s);
    out.push_back({place.fileLine, place.column,
                   open.empty() ? "NEXT " + variable + " without FOR: no FOR loop is open here"
                                : "NEXT " + variable + " closes no open loop: no FOR " + variable +
                                      " is open here; the FOR loops open here are " + open});
  }

  // Some NEXT (or WEND) that runs with the loop open can close it.
  bool closable(size_t loop) const { return OpenSets::has(closable_, keys_.loopKey[loop]); }

  // Per key, whether a NEXT or WEND that runs with its loop open can close
  // it: a WEND the WHILE loops open there; a bare NEXT, or one that names
  // an open loop (which closes the loops inside it too), the FOR loops.
  void findClosable() {
    closable_.assign(in_.words(), 0);
    for (std::uint32_t s = 0; s < in_.statements(); ++s) {
      if (!reached(s)) continue;
      const OpenSets::ConstRow open = in_.at(s);
      const std::vector<std::uint64_t>* mask = nullptr;
      if (keywords_[s] == k_.wend) {
        mask = &keys_.whileMask;
      } else if (keywords_[s] == k_.next) {
        const std::span<const NextName> names = namesOfNext(s);
        if (names.empty() || std::any_of(names.begin(), names.end(),
                                         [&](const NextName& n) { return isOpen(open, n); }))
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
  const RunRanks rank_;
  LoopKeys keys_;
  OpenSets in_;
  std::vector<LoopEffect> effects_;      // those of the statements that have one
  std::vector<std::uint32_t> effectOf_;  // per statement, its index in effects_
  std::vector<std::uint32_t> keyPool_;   // the keys the effects open and close
  std::vector<NextName> names_;          // the variables the NEXTs name
  std::string name_;                     // a NEXT's variable in capitals, while it is looked up

  std::vector<std::uint32_t> work_;      // the statements whose open loops grew, for spread
  std::vector<std::uint64_t> scratch_;   // the loops open after a statement's effect
  std::vector<std::uint64_t> none_;      // no loop open, and reached
  std::vector<std::uint64_t> closable_;  // a bit per key
};

}  // namespace

std::vector<Finding> checkForNext(const ProgramModel& model) {
  LoopReading reading(model);
  reading.run();
  return reading.findings();
}

}  // namespace korva
