#include "engine/store/batch_sort.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "formats/xref/xref_layout.h"

namespace korva {

void sortStatementReferences(ReferenceStore& store) {
  auto begin = store.statementReferences.begin() + 1;
  std::sort(begin, begin + store.statementReferenceCount,
            [](const StatementReference& a, const StatementReference& b) {
              return a.target != b.target ? a.target < b.target : a.source < b.source;
            });
}

namespace {

struct SortedName {
  std::string name;
  int homeSlot = 0;
};

// Moves the names to positions 1..K in slot order; returns each one's
// home slot and adds the name lengths to total.
std::vector<SortedName> compactNames(ReferenceStore& store, long& total) {
  std::vector<SortedName> compacted;
  compacted.reserve(static_cast<size_t>(store.nameCount));
  const int lastSlot = static_cast<int>(store.names.size()) - 1;
  for (int slot = 1; slot <= lastSlot && static_cast<int>(compacted.size()) < store.nameCount;
       ++slot) {
    std::string& s = store.names[static_cast<size_t>(slot)];
    if (s.empty()) continue;
    total += static_cast<long>(s.size());
    compacted.push_back({std::move(s), slot});
    s.clear();
  }
  return compacted;
}

}  // namespace

long sortNames(ReferenceStore& store) {
  long total = 0;
  std::vector<SortedName> sorted = compactNames(store, total);
  std::sort(sorted.begin(), sorted.end(), [](const SortedName& a, const SortedName& b) {
    return compareNames(a.name, b.name) < 0;
  });
  // sortedPosition[slot]; slot 0 (never a real slot) maps to 0.
  std::vector<int16_t> sortedPosition(store.names.size(), 0);
  for (size_t p = 0; p < sorted.size(); ++p) {
    sortedPosition[static_cast<size_t>(sorted[p].homeSlot)] = static_cast<int16_t>(p + 1);
    store.names[p + 1] = std::move(sorted[p].name);
  }
  for (int k = 1; k <= store.nameReferenceCount; ++k) {
    NameReference& ref = store.nameReferences[static_cast<size_t>(k)];
    bool valid = ref.name > 0 && static_cast<size_t>(ref.name) < sortedPosition.size();
    ref.name = valid ? sortedPosition[static_cast<size_t>(ref.name)] : int16_t{0};
  }
  return total;
}

// A counting sort by name position (there are at most a thousand or so),
// stable, so that each name's references keep the order they were recorded
// in: source order, which is nearly always ascending already; only the
// runs that are not are sorted by statement.
void sortNameReferences(ReferenceStore& store) {
  const size_t count = static_cast<size_t>(store.nameReferenceCount);
  if (count < 2) return;
  auto begin = store.nameReferences.begin() + 1;
  int16_t lowest = begin->name, highest = begin->name;
  for (size_t k = 0; k < count; ++k) {
    lowest = std::min(lowest, begin[k].name);
    highest = std::max(highest, begin[k].name);
  }
  std::vector<size_t> start(static_cast<size_t>(highest - lowest) + 2, 0);
  for (size_t k = 0; k < count; ++k) ++start[static_cast<size_t>(begin[k].name - lowest) + 1];
  for (size_t b = 1; b < start.size(); ++b) start[b] += start[b - 1];
  std::vector<NameReference> sorted(count);
  std::vector<size_t> next(start.begin(), start.end() - 1);
  for (size_t k = 0; k < count; ++k)
    sorted[next[static_cast<size_t>(begin[k].name - lowest)]++] = begin[k];
  auto byStatement = [](const NameReference& a, const NameReference& b) {
    return a.statement < b.statement;
  };
  for (size_t b = 0; b + 1 < start.size(); ++b) {
    auto first = sorted.begin() + static_cast<long>(start[b]);
    auto last = sorted.begin() + static_cast<long>(start[b + 1]);
    if (!std::is_sorted(first, last, byStatement)) std::sort(first, last, byStatement);
  }
  std::copy(sorted.begin(), sorted.end(), begin);
}

}  // namespace korva
