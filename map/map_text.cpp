/*
 * Renders a finished FolderMap and its findings as one text. mapText writes the heading, a section
 * for each program through programSection, the data files, the memory images that carry a .BAS
 * name, and the findings. Links, computed names and file uses are looked up by index in the
 * ProgramLinks they came from, so the map must not change between relate and this code. A
 * program's lines are gathered in its own charset and turned into Unicode in one go, while data
 * file names are converted one by one.
 */
#include "map/map_text.h"

#include "export/export_text.h"
#include "formats/tokenised/detokeniser.h"

namespace korva {

namespace {

std::string useText(const FileUse& use) {
  std::string out = std::string(fileVerbName(use.verb)) + " " + use.name.text;
  if (use.mode != OpenMode::None) out += " for " + std::string(openModeName(use.mode));
  if (use.fileNumber) out += " as #" + std::to_string(*use.fileNumber);
  if (use.recordLength) out += " len " + std::to_string(*use.recordLength);
  return out;
}

// The values a computed name is seen to take, some of them.
std::string knownValues(const NameExpression& name) {
  // At most five values are quoted: of seven, five are shown, followed by "and 2 more". With no
  // values the result is empty, so the caller's text stands alone.
  constexpr size_t kShown = 5;
  if (name.values.empty()) return {};
  std::string out = " (seen as";
  for (size_t i = 0; i < name.values.size() && i < kShown; ++i)
    out += (i ? ", \"" : " \"") + name.values[i] + "\"";
  if (name.values.size() > kShown)
    out += " and " + std::to_string(name.values.size() - kShown) + " more";
  return out + ")";
}

// A negative width prints as a question mark; the total comes from FieldLayout::width and not from
// the printed items.
std::string fieldText(const FieldLayout& f) {
  std::string out = "FIELD #" + std::to_string(f.fileNumber) + ":";
  for (size_t i = 0; i < f.items.size(); ++i) {
    out += (i ? ", " : " ") +
           (f.items[i].width < 0 ? std::string("?") : std::to_string(f.items[i].width)) + " AS " +
           variableName(f.items[i].variable);
  }
  return out + " (" + std::to_string(f.width()) + " bytes)";
}

// What reaches the chained program: everything with ALL, else the COMMON
// variables (a RUN, a MERGE and a LOAD pass nothing or keep all anyway).
std::string passing(const ProgramLinks& from, const ProgramStart& s) {
  if (s.verb != StartVerb::Chain && s.verb != StartVerb::ChainMerge) return {};
  if (s.all) return ", passing all variables";
  std::vector<std::string> common = commonVariables(from);
  if (common.empty()) return ", passing no variables";
  std::string out = ", passing COMMON";
  for (size_t i = 0; i < common.size(); ++i) out += (i ? ", " : " ") + variableName(common[i]);
  return out;
}

// An absent file whose key has * or ? is called a pattern, since such a name stands for a set of
// files and not for one that could be missing.
std::string fileState(const MapFile& f) {
  if (!f.present)
    return f.key.find_first_of("*?") != std::string::npos ? "a pattern" : "not in the folder";
  if (f.kind == FolderFileKind::Image) return "in the folder, a BSAVE memory image";
  if (f.kind == FolderFileKind::Program) return "in the folder, a program";
  return "in the folder";
}

void programSection(std::string& shown, const FolderMap& map, size_t p) {
  const MapProgram& program = map.programs[p];
  shown += "\n" + fileNameText(program.path) + " (" + programFormName(program.form) + ")\n";
  if (!program.error.empty()) {
    shown += "  not read: " + fileNameText(program.error) + "\n";
    return;
  }
  std::string out;  // the program's text, shown in Unicode
  // The destructor appends the gathered text, converted, when the function ends. atEnd is declared
  // after out and so destroyed before it, which keeps the reference valid. Lines written straight
  // to shown below this point would come out ahead of the section's text.
  struct Shown {
    std::string& to;
    std::string& from;
    TextCharset charset;
    ~Shown() { to += unicodeText(from, charset); }
  } atEnd{shown, out, program.charset};
  const ProgramLinks& l = program.links;
  for (const MapLink& link : map.links) {
    if (link.from != p) continue;
    const ProgramStart& s = l.starts[link.start];
    out += "  " + startText(s, link.value) + " -> " + targetText(map, link) + passing(l, s) +
           "  [" + placeText(s.place) + "]\n";
  }
  for (const ComputedName& c : map.computed) {
    // Computed names of file uses are skipped here; the loop over l.files shows them.
    if (c.program != p || !c.start) continue;
    const ProgramStart& s = l.starts[c.index];
    out += "  " + std::string(startVerbName(s.verb)) + " " + s.name.text +
           " -> computed at run time" + knownValues(s.name) + "  [" + placeText(s.place) + "]\n";
  }
  for (size_t u = 0; u < l.files.size(); ++u) {
    const FileUse& use = l.files[u];
    std::string names;
    for (size_t f : program.fileTargets[u]) names += (names.empty() ? "" : ", ") + map.files[f].key;
    // With no data file matched, the text depends on the verb. Shell and Chdir show their first
    // known value, or "computed"; other verbs show "computed at run time" when the name is
    // computed or has no value, and otherwise "a device".
    if (names.empty())
      names = use.verb == FileVerb::Shell || use.verb == FileVerb::Chdir
                  ? (use.name.values.empty() ? "computed" : use.name.values.front())
                  : (use.name.computed || use.name.values.empty()
                         ? "computed at run time" + knownValues(use.name)
                         : "a device");
    out += "  " + useText(use) + " -> " + names + "  [" + placeText(use.place) + "]\n";
  }
  for (const FieldLayout& f : l.fields)
    out += "  " + fieldText(f) + "  [" + placeText(f.place) + "]\n";
  std::vector<std::string> common = commonVariables(l);
  if (!common.empty()) {
    out += "  COMMON";
    for (size_t i = 0; i < common.size(); ++i) out += (i ? ", " : " ") + variableName(common[i]);
    out += "\n";
  }
  std::string startedBy;
  for (const MapLink& link : map.links) {
    // An empty link.to never equals p, so links without a mapped target drop out.
    if (link.to != p) continue;
    const ProgramStart& s = map.programs[link.from].links.starts[link.start];
    std::string one = map.programs[link.from].name + " (" + std::string(startVerbName(s.verb)) +
                      (s.entryLine ? " " + std::to_string(*s.entryLine) : "") + ")";
    if (startedBy.find(one) == std::string::npos)
      startedBy += (startedBy.empty() ? "" : ", ") + one;
  }
  if (!startedBy.empty()) out += "  started by " + startedBy + "\n";
}

// With reading true this names the programs that read the file, else those that write it. The test
// takes the program's whole ProgramLinks beside the single use, and a use that does both puts its
// program in both lists.
std::string programsOf(const FolderMap& map, const MapFile& file, bool reading) {
  std::string out;
  for (const DataUse& d : file.uses) {
    const FileUse& use = map.programs[d.program].links.files[d.use];
    if (!(reading ? usesRead(map.programs[d.program].links, use)
                  : usesWrite(map.programs[d.program].links, use)))
      continue;
    const std::string& name = map.programs[d.program].name;
    if (out.find(name) == std::string::npos) out += (out.empty() ? "" : ", ") + name;
  }
  return out;
}

}  // namespace

std::string placeText(const LinkPlace& place) {
  return place.line >= 0 ? "line " + std::to_string(place.line)
                         : "file line " + std::to_string(place.fileLine);
}

std::string targetText(const FolderMap& map, const MapLink& link) {
  const ProgramStart& s = map.programs[link.from].links.starts[link.start];
  std::string at = s.entryLine ? " line " + std::to_string(*s.entryLine) : "";
  // The entry line is added only for Found and NotMapped, where there is a file to enter. The
  // switch has no default, so a compiler can warn when TargetState gains a value.
  switch (link.state) {
    case TargetState::Found:
      return map.programs[*link.to].name + at;
    case TargetState::NotMapped:
      return link.target.key + at + " (not mapped)";
    case TargetState::NotProgram:
      return link.target.key + " (not a program)";
    case TargetState::Missing:
      return link.target.key + " (missing)";
  }
  return {};
}

std::string mapText(const FolderMap& map, const std::vector<MapFinding>& findings) {
  std::string out = "map of";
  for (const std::string& folder : map.folders) out += " " + folder;
  out += ": " + std::to_string(map.programs.size()) + " programs, " +
         std::to_string(map.files.size()) + " data files\n";
  for (size_t p = 0; p < map.programs.size(); ++p) programSection(out, map, p);
  if (!map.files.empty()) out += "\nData files\n";
  for (const MapFile& f : map.files) {
    out += "  " + unicodeText(f.key, f.charset) + " (" + fileState(f) + ")";
    std::string writers = programsOf(map, f, false), readers = programsOf(map, f, true);
    if (!writers.empty()) out += ": written by " + writers;
    // The separator depends on the writers: ": written by A; read by B" with both, ": read by B"
    // with readers alone.
    if (!readers.empty())
      out += (writers.empty() ? ": " : "; ") + std::string("read by ") + readers;
    out += "\n";
  }
  std::string images;
  // Only images whose key ends in .BAS are listed, since that name makes them look like programs.
  // Keys are in capitals, so picture.bas is matched too.
  for (const FolderFile& f : map.entries)
    if (f.kind == FolderFileKind::Image && f.key.size() > 4 &&
        f.key.compare(f.key.size() - 4, 4, ".BAS") == 0)
      images += "  " + f.name + ": a BSAVE memory image (first byte FDh), not a program\n";
  if (!images.empty()) out += "\nNot programs\n" + images;
  out += "\nFindings\n";
  for (const MapFinding& f : findings) out += formatMapFinding(map, f) + "\n";
  out += formatMapSummary(findings) + "\n";
  return out;
}

}  // namespace korva
