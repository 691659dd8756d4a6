#include "export/etags_export.h"

#include <algorithm>
#include <stdexcept>

#include "export/export_text.h"
#include "export/tag_entries.h"
#include "export/tag_file_name.h"

namespace korva {

namespace {

constexpr char kSectionStart = '\x0C';
constexpr char kNameStart = '\x7F';
constexpr char kLineStart = '\x01';

// The text Emacs searches for: the line up to the end of the tag, cut
// before any byte the format uses as a separator.
std::string definitionText(const ProgramModel& model, const TagEntry& e) {
  std::string_view line;
  if (e.place.fileLine >= 1 && static_cast<size_t>(e.place.fileLine) <= model.lines.size()) {
    line = model.lines[static_cast<size_t>(e.place.fileLine - 1)];
  }
  size_t end = static_cast<size_t>(std::max(0L, e.place.column - 1 + e.place.length));
  line = line.substr(0, std::min(end, line.size()));
  size_t cut = line.find_first_of(std::string_view("\x7F\x01\r\n\x0C", 5));
  if (cut != std::string_view::npos) line = line.substr(0, cut);
  return unicodeText(line, model.charset);
}

// A tag name holds no separator byte.
std::string cleanName(std::string_view name) {
  std::string out;
  for (char c : name) {
    bool separator =
        c == kNameStart || c == kLineStart || c == '\n' || c == '\r' || c == kSectionStart;
    out += separator ? '?' : c;
  }
  return out;
}

}  // namespace

std::string etagsExport(const std::vector<ProgramModel>& models) {
  std::string out;
  for (const ProgramModel& model : models) {
    std::string file = etagsFileName(model.programName);
    std::string section;
    for (const TagEntry& e : tagEntries(model)) {
      section += definitionText(model, e) + kNameStart + cleanName(e.name) + kLineStart +
                 std::to_string(e.place.fileLine) + ",\n";
    }
    out += kSectionStart;
    out += '\n' + file + ',' + std::to_string(section.size()) + '\n' + section;
  }
  return out;
}

}  // namespace korva
