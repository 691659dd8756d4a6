#include "export/tag_entries.h"

#include <algorithm>
#include <unordered_set>

#include "export/basic_line.h"
#include "export/export_text.h"

namespace korva {

namespace {

std::string_view lineAt(const EngineModel& model, long fileLine) {
  if (fileLine < 1 || static_cast<size_t>(fileLine) > model.lines.size()) return {};
  return model.lines[static_cast<size_t>(fileLine - 1)];
}

bool isFunctionName(std::string_view text) {
  return text.size() > 2 && (text[0] == 'F' || text[0] == 'f') &&
         (text[1] == 'N' || text[1] == 'n');
}

void addNameTags(const EngineModel& model, const EngineName& name, std::vector<TagEntry>& out) {
  if (name.category != EngineNameCategory::Variable) return;
  std::string_view text = trimmedName(name.text);
  char kind = 0;
  if (name.array) {
    kind = 'a';
    text = text.substr(0, text.find('('));  // "A()" or "A(10)": the name is A
  } else if (isFunctionName(text)) {
    kind = 'f';
  } else {
    return;
  }
  for (const SourcePlace& place : name.places) {
    std::string_view line = lineAt(model, place.fileLine);
    bool defining =
        kind == 'a' ? inDimStatement(line, place.column) : followsDef(line, place.column);
    if (!defining) continue;
    out.push_back({pcHighToUnicode(text), kind, place});
    return;
  }
}

}  // namespace

std::vector<TagEntry> tagEntries(const EngineModel& model) {
  std::vector<TagEntry> out;
  std::unordered_set<long> tagged;
  for (const EngineStatement& s : model.statements) {
    if (s.place.length == 0 || !tagged.insert(s.number).second) continue;
    SourcePlace place = s.place;
    place.fileLine = s.fileLine;
    out.push_back({std::to_string(s.number), 'l', place});
  }
  for (const EngineName& name : model.names) addNameTags(model, name, out);
  std::stable_sort(out.begin(), out.end(), [](const TagEntry& a, const TagEntry& b) {
    return a.place.fileLine < b.place.fileLine;
  });
  return out;
}

}  // namespace korva
