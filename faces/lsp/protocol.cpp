/*
 * Translates between the protocol's JSON and the places of a program view, and cuts display text
 * out of the view's lines. The builders nest: a location holds a range, and a range two positions.
 * Columns index the stored line, so text is sliced first and turned into UTF-8 last.
 */
#include "faces/lsp/protocol.h"

#include "faces/lsp/text_codec.h"

namespace korva::lsp {

Position positionOf(const json& params) {
  // A missing or mistyped member throws json::exception, which the server answers as invalid
  // parameters.
  const json& p = params.at("position");
  return {p.at("line").get<long>(), p.at("character").get<long>()};
}

json positionJson(long line, long character) {
  return {{"line", line}, {"character", character}};
}

// The end is exclusive: column 7 with length 2 gives characters 7 to 9.
json rangeJson(const TextPlace& place) {
  return {{"start", positionJson(place.line, place.column)},
          {"end", positionJson(place.line, place.column + place.length)}};
}

json lineRangeJson(const ProgramView& view, long first, long last) {
  long end = 0;
  // A last line outside the view keeps end at 0.
  if (last >= 0 && static_cast<size_t>(last) < view.lines.size()) {
    end = static_cast<long>(view.lines[static_cast<size_t>(last)].size());
  }
  return {{"start", positionJson(first, 0)}, {"end", positionJson(last, end)}};
}

json locationJson(const std::string& uri, const TextPlace& place) {
  return {{"uri", uri}, {"range", rangeJson(place)}};
}

std::string placeText(const ProgramView& view, const TextPlace& place) {
  if (place.line < 0 || static_cast<size_t>(place.line) >= view.lines.size()) return "";
  const std::string& line = view.lines[static_cast<size_t>(place.line)];
  // A negative column turns into a huge size_t and is caught here too.
  if (static_cast<size_t>(place.column) >= line.size()) return "";
  return pcToUtf8(
      line.substr(static_cast<size_t>(place.column), static_cast<size_t>(place.length)));
}

std::string lineText(const ProgramView& view, long line) {
  if (line < 0 || static_cast<size_t>(line) >= view.lines.size()) return "";
  std::string_view text = view.lines[static_cast<size_t>(line)];
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return pcToUtf8(text);
}

}  // namespace korva::lsp
