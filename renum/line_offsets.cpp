/*
 * Walks the file's bytes once, matching each line at the point where the one before it and its
 * line end stopped, so one mismatch yields no offsets at all. Bytes left after the last line are
 * not checked.
 */
#include "renum/line_offsets.h"

namespace korva {

namespace {

template <typename Lines>
std::optional<std::vector<size_t>> offsetsOf(std::string_view bytes, const Lines& lines) {
  std::vector<size_t> offsets;
  offsets.reserve(lines.size());
  size_t pos = 0;
  for (std::string_view line : lines) {
    // A match shows that the bytes reach to the line's end, so pos never passes their size and
    // substr cannot throw.
    if (bytes.substr(pos, line.size()) != line) return std::nullopt;
    offsets.push_back(pos);
    pos += line.size();
    if (bytes.substr(pos, 2) == "\r\n") {
      pos += 2;
    } else if (bytes.substr(pos, 1) == "\n") {
      pos += 1;
    }
  }
  return offsets;
}

}  // namespace

std::optional<std::vector<size_t>> lineOffsets(std::string_view bytes,
                                               const std::vector<std::string>& lines) {
  return offsetsOf(bytes, lines);
}

std::optional<std::vector<size_t>> lineOffsets(std::string_view bytes,
                                               const std::vector<std::string_view>& lines) {
  return offsetsOf(bytes, lines);
}

}  // namespace korva
