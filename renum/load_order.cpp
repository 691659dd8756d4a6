#include "renum/load_order.h"

#include <map>
#include <utility>
#include <vector>

#include "renum/line_offsets.h"

namespace korva {

namespace {

// The bytes of one file line with its line end, if it has one.
struct LineBytes {
  std::string_view text;
  bool ended = false;
};

size_t lineEndLength(std::string_view bytes, size_t at) {
  if (bytes.substr(at, 2) == "\r\n") return 2;
  return bytes.substr(at, 1) == "\n" ? 1 : 0;
}

// Every line's bytes, and where the bytes after the last line begin.
std::vector<LineBytes> fileLines(std::string_view bytes, const ProgramModel& model,
                                 const std::vector<size_t>& offsets, size_t& tail) {
  std::vector<LineBytes> out;
  tail = 0;
  for (size_t i = 0; i < offsets.size(); ++i) {
    size_t end = offsets[i] + model.lines[i].size();
    size_t ending = lineEndLength(bytes, end);
    out.push_back({bytes.substr(offsets[i], end + ending - offsets[i]), ending > 0});
    tail = end + ending;
  }
  return out;
}

// The line end of the file's first line, for a line that had none.
std::string_view lineEndOf(const std::vector<LineBytes>& lines) {
  if (lines.empty() || !lines.front().ended) return "\r\n";
  std::string_view text = lines.front().text;
  return text.size() >= 2 && text[text.size() - 2] == '\r' ? "\r\n" : "\n";
}

using Range = std::pair<size_t, size_t>;  // file lines [first, second)

}  // namespace

LoadOrder loadOrder(std::string_view bytes, const ProgramModel& model) {
  LoadOrder order;
  if (model.stop) return order;
  auto offsets = lineOffsets(bytes, model.lines.views());
  if (!offsets) return order;
  size_t tail = 0;
  std::vector<LineBytes> lines = fileLines(bytes, model, *offsets, tail);
  // Each statement line with the lines after it that define none; a later
  // line of a number takes the earlier one's place in the map.
  std::map<long, Range> kept;
  const auto& statements = model.statements;
  std::vector<size_t> starts;  // the numbered lines; one without a number goes with the one before
  for (size_t s = 0; s < statements.size(); ++s) {
    if (s == 0 || model.code[statements[s].code].numbered) starts.push_back(s);
  }
  for (size_t k = 0; k < starts.size(); ++k) {
    const ModelStatement& st = statements[starts[k]];
    size_t from = static_cast<size_t>(st.fileLine - 1);
    size_t to = k + 1 < starts.size() ? static_cast<size_t>(statements[starts[k + 1]].fileLine - 1)
                                      : lines.size();
    if (to > lines.size() || to <= from) return order;
    if (kept.count(st.number) != 0) ++order.replaced;
    kept[st.number] = {from, to};
  }
  size_t before =
      statements.empty() ? lines.size() : static_cast<size_t>(statements.front().fileLine - 1);
  for (size_t i = 0; i < before; ++i) order.bytes += lines[i].text;
  std::string_view lineEnd = lineEndOf(lines);
  for (const auto& [number, range] : kept) {
    for (size_t i = range.first; i < range.second; ++i) {
      order.bytes += lines[i].text;
      if (!lines[i].ended) order.bytes += lineEnd;
    }
  }
  // A last line without a line end stays without one when it stays last.
  if (!kept.empty() && !lines.back().ended && kept.rbegin()->second.second == lines.size()) {
    order.bytes.resize(order.bytes.size() - lineEnd.size());
  }
  order.bytes += bytes.substr(tail);
  // The lines kept, in file order, against their sorted order.
  std::vector<long> stayed;
  for (size_t s : starts) {
    const ModelStatement& st = statements[s];
    if (kept[st.number].first == static_cast<size_t>(st.fileLine - 1)) stayed.push_back(st.number);
  }
  auto sorted = kept.begin();
  for (long number : stayed) order.moved += (sorted++)->first != number ? 1 : 0;
  order.ok = true;
  return order;
}

}  // namespace korva
