/*
 * Collects the jump targets of one program in three passes, over statements, array names and
 * functions, and then sorts them together by file line. Each pass keeps the first definition it
 * meets and drops repeats.
 */
#include "export/tag_entries.h"

#include <algorithm>
#include <unordered_set>

#include "export/export_text.h"

namespace korva {

namespace {

// An array at its DIM.
void addArrayTag(const ModelName& name, TextCharset charset, std::vector<TagEntry>& out) {
  if (name.category != NameCategory::Variable || !name.array) return;
  std::string_view text = trimmedName(name.text);
  text = text.substr(0, text.find('('));  // "A()" or "A(10)": the name is A
  for (const NameUse& use : name.uses) {
    // Uses that are not declarations are passed over, so an array that is never declared gets no
    // tag.
    if (!use.declared) continue;
    out.push_back({unicodeText(text, charset), 'a', use.place});
    return;
  }
}

}  // namespace

std::vector<TagEntry> tagEntries(const ProgramModel& model) {
  std::vector<TagEntry> out;
  std::unordered_set<long> tagged;
  for (const ModelStatement& s : model.statements) {
    // The length is tested first, so a statement without a place does not use up its number.
    if (s.place.length == 0 || !tagged.insert(s.number).second) continue;
    SourcePlace place = s.place;
    place.fileLine = s.fileLine;
    out.push_back({std::to_string(s.number), 'l', place});
  }
  for (const ModelName& name : model.names) addArrayTag(name, model.charset, out);
  std::unordered_set<std::string> functions;
  for (const ModelFunction& f : model.functions) {
    if (functions.insert(f.name).second)
      out.push_back({unicodeText(f.name, model.charset), 'f', f.place});
  }
  // Being stable, the sort leaves entries of one line in the order label, array, function.
  std::stable_sort(out.begin(), out.end(), [](const TagEntry& a, const TagEntry& b) {
    return a.place.fileLine < b.place.fileLine;
  });
  return out;
}

}  // namespace korva
