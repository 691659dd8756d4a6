/*
 * Builds one sorted tags file from several programs. Each program's entries are flattened into
 * TagLine records with the name already escaped and the file name already made fit for Vim, then
 * all are sorted together and written below a fixed header.
 */
#include "export/tags_export.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <tuple>

#include "export/tag_entries.h"
#include "export/tag_file_name.h"

namespace korva {

namespace {

// The header declares the file sorted, which lets readers search it by halves, so the sort in
// tagsExport has to stay in byte order.
constexpr const char* kHeader =
    "!_TAG_FILE_FORMAT\t2\t/extended format; --format=1 will not append ;\" to lines/\n"
    "!_TAG_FILE_SORTED\t1\t/0=unsorted, 1=sorted, 2=foldcase/\n"
    "!_TAG_FILE_ENCODING\tutf-8\t//\n"
    "!_TAG_KIND_DESCRIPTION!BASIC\ta,array\t/arrays at their DIM/\n"
    "!_TAG_KIND_DESCRIPTION!BASIC\tf,function\t/DEF FN functions/\n"
    "!_TAG_KIND_DESCRIPTION!BASIC\tl,label\t/statement numbers/\n"
    "!_TAG_PROGRAM_NAME\tkorvatex\t//\n";

struct TagLine {
  std::string name;
  std::string file;
  long line;
  char kind;
};

}  // namespace

std::string tagsEscapedName(std::string_view name) {
  std::string out;
  for (char c : name) {
    // Where char is signed, a UTF-8 byte such as 0xC3 would be negative and pass for a control
    // character.
    auto code = static_cast<unsigned char>(c);
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\t') {
      out += "\\t";
    } else if (code < 0x20 || code == 0x7F) {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\x%02X", code);
      out += buffer;
    } else {
      out += c;
    }
  }
  return out;
}

std::string tagsExport(const std::vector<ProgramModel>& models) {
  std::vector<TagLine> lines;
  for (const ProgramModel& model : models) {
    // A refused name throws here and ends the whole export, not just this program.
    std::string file = vimTagFileName(model.programName);
    for (const TagEntry& e : tagEntries(model)) {
      lines.push_back({tagsEscapedName(e.name), file, e.place.fileLine, e.kind});
    }
  }
  std::sort(lines.begin(), lines.end(), [](const TagLine& a, const TagLine& b) {
    return std::tie(a.name, a.file, a.line) < std::tie(b.name, b.file, b.line);
  });
  std::string out = kHeader;
  for (const TagLine& t : lines) {
    std::string number = std::to_string(t.line);
    out += t.name + '\t' + t.file + '\t' + number + ";\"\t" + t.kind + "\tline:" + number + '\n';
  }
  return out;
}

}  // namespace korva
