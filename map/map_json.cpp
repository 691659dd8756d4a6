/*
 * Converts the folder map and its findings into one JSON document, with a small function for each
 * kind of record and mapJson putting the arrays together. Records refer to each other by index
 * into the arrays, so programs, links and data files must be written in map order and none may be
 * left out. Strings are converted to Unicode on the way, either by the character set of the
 * program they come from or as file names. Some absent values are written as null and others leave
 * their key out, and readers of the format depend on which.
 */
#include "map/map_json.h"

#include <nlohmann/json.hpp>

#include "export/export_text.h"

namespace korva {

namespace {

using nlohmann::json;

// A program's text, by the character set of the program it comes from.
std::string text(const std::string& programText, TextCharset charset) {
  // The conversion is needed and not just for looks: the JSON library throws while dumping when a
  // string is not valid UTF-8, and one raw byte from an old program would lose the whole document.
  return unicodeText(programText, charset);
}

// For names that come from the file system, which do not follow any program's character set.
std::string path(const std::string& name) {
  return fileNameText(name);
}

std::string_view kindText(FolderFileKind kind) {
  switch (kind) {
    case FolderFileKind::Program:
      return "program";
    case FolderFileKind::Image:
      return "image";
    default:
      return "other";
  }
}

json placeJson(const LinkPlace& p) {
  json out = {{"fileLine", p.fileLine}, {"column", p.column}};
  // A negative number means the place has no line number and is written as null. Both branches are
  // wrapped in json because the two sides of the conditional must have one type.
  out["line"] = p.line >= 0 ? json(p.line) : json(nullptr);
  return out;
}

// Keeps the name as written in the statement apart from the values found for it; values is an
// empty array when there are none.
json nameJson(const NameExpression& n, TextCharset charset) {
  json values = json::array();
  for (const std::string& v : n.values) values.push_back(text(v, charset));
  return {{"text", text(n.text, charset)},
          {"values", values},
          {"computed", n.computed},
          {"fromData", n.fromData}};
}

// The entry line is null when the statement has none, but the delete range is left out altogether
// when empty.
json startJson(const ProgramStart& s, TextCharset charset) {
  json out = {{"verb", std::string(startVerbName(s.verb))},
              {"name", nameJson(s.name, charset)},
              {"all", s.all},
              {"keepFiles", s.keepFiles},
              {"place", placeJson(s.place)}};
  out["entryLine"] = s.entryLine ? json(*s.entryLine) : json(nullptr);
  if (!s.deleteRange.empty()) out["delete"] = text(s.deleteRange, charset);
  return out;
}

// The targets are indexes into map.files and are written as names; one use can have several when
// its name has several values. Mode, file number and record length appear only when the statement
// has them, so readers must test for the keys.
json fileJson(const FileUse& f, const std::vector<size_t>& targets, const FolderMap& map,
              TextCharset charset) {
  json out = {{"verb", std::string(fileVerbName(f.verb))},
              {"name", nameJson(f.name, charset)},
              {"place", placeJson(f.place)}};
  if (f.mode != OpenMode::None) out["mode"] = std::string(openModeName(f.mode));
  if (f.fileNumber) out["fileNumber"] = *f.fileNumber;
  if (f.recordLength) out["recordLength"] = *f.recordLength;
  json files = json::array();
  for (size_t t : targets) files.push_back(text(map.files[t].key, map.files[t].charset));
  out["files"] = files;
  return out;
}

json fieldJson(const FieldLayout& f, TextCharset charset) {
  json items = json::array();
  for (const FieldItem& i : f.items) {
    json item = {{"variable", text(i.variable, charset)}};
    // A negative width is one that is not known and becomes null, which keeps it apart from a real
    // width of 0.
    item["width"] = i.width >= 0 ? json(i.width) : json(nullptr);
    items.push_back(item);
  }
  return {{"fileNumber", f.fileNumber}, {"items", items}, {"place", placeJson(f.place)}};
}

json programJson(const FolderMap& map, const MapProgram& p) {
  json out = {{"name", path(p.name)},
              {"path", path(p.path)},
              {"folder", path(p.folder)},
              {"form", std::string(programFormName(p.form))}};
  if (!p.error.empty()) out["error"] = path(p.error);  // ours, naming the file
  json starts = json::array(), files = json::array(), fields = json::array(),
       common = json::array();
  for (const ProgramStart& s : p.links.starts) starts.push_back(startJson(s, p.charset));
  // The targets run parallel to the uses, by the same index. A program whose target list is
  // shorter gets empty lists for the rest, where indexing would read past the end.
  for (size_t u = 0; u < p.links.files.size(); ++u)
    files.push_back(fileJson(p.links.files[u],
                             p.fileTargets.size() > u ? p.fileTargets[u] : std::vector<size_t>{},
                             map, p.charset));
  for (const FieldLayout& f : p.links.fields) fields.push_back(fieldJson(f, p.charset));
  for (const std::string& v : commonVariables(p.links)) common.push_back(text(v, p.charset));
  out["starts"] = starts;
  out["files"] = files;
  out["fields"] = fields;
  out["common"] = common;
  // This is the number of line numbers, not the list of them.
  out["lines"] = p.links.lineNumbers.size();
  return out;
}

// The from and to values are indexes into the programs array, and start is an index into the
// starts of the from program. An unresolved link has null for to, with its state giving the
// reason.
json linkJson(const FolderMap& map, const MapLink& l) {
  const ProgramStart& s = map.programs[l.from].links.starts[l.start];
  const TextCharset charset = map.programs[l.from].charset;
  json out = {{"from", l.from},
              {"start", l.start},
              {"verb", std::string(startVerbName(s.verb))},
              {"value", text(l.value, charset)},
              {"target", text(l.target.key, charset)},
              {"state", std::string(targetStateName(l.state))},
              {"all", s.all}};
  out["to"] = l.to ? json(*l.to) : json(nullptr);
  // The other verbs get no passes key at all. For a chain the value has two types: the string
  // "all" with ALL, else an array of the COMMON variables, which is empty when the program has
  // none.
  if (s.verb == StartVerb::Chain || s.verb == StartVerb::ChainMerge) {
    json passes = json::array();
    for (const std::string& v : commonVariables(map.programs[l.from].links))
      passes.push_back(text(v, charset));
    out["passes"] = s.all ? json("all") : passes;
  }
  out["entryLine"] = s.entryLine ? json(*s.entryLine) : json(nullptr);
  return out;
}

// Each use points back by program index and by its place in that program's files. Its value is
// converted by the character set of the program that holds the statement, the file's own name by
// that of the file. Reading and writing are worked out per use, while read and written on the file
// itself are copied from the map.
json dataFileJson(const FolderMap& map, const MapFile& f) {
  json uses = json::array();
  for (const DataUse& d : f.uses) {
    const FileUse& use = map.programs[d.program].links.files[d.use];
    uses.push_back({{"program", d.program},
                    {"use", d.use},
                    {"value", text(d.value, map.programs[d.program].charset)},
                    {"reads", usesRead(map.programs[d.program].links, use)},
                    {"writes", usesWrite(map.programs[d.program].links, use)}});
  }
  json out = {{"name", text(f.key, f.charset)},
              {"folder", path(f.folder)},
              {"shown", text(f.shown, f.charset)},
              {"present", f.present},
              {"read", f.read},
              {"written", f.written},
              {"uses", uses}};
  // A file that is not in the folder has no kind, so the key is left out.
  if (f.present) out["kind"] = std::string(kindText(f.kind));
  return out;
}

// Carries the program's index and also its path, so a finding can be shown without looking the
// program up.
json findingJson(const FolderMap& map, const MapFinding& f) {
  return {{"check", std::string(f.reported.check->name)},
          {"severity", std::string(severityName(f.reported.check->severity))},
          {"program", f.program},
          {"path", path(map.programs[f.program].path)},
          {"fileLine", f.reported.finding.fileLine},
          {"column", f.reported.finding.column},
          {"text", text(f.reported.finding.text, map.programs[f.program].charset)}};
}

}  // namespace

// There is no default case, so a compiler can warn when a state is added without a name. The
// return after the switch covers values outside the enumeration. These names are part of the file
// format.
std::string_view targetStateName(TargetState state) {
  switch (state) {
    case TargetState::Found:
      return "found";
    case TargetState::NotMapped:
      return "not-mapped";
    case TargetState::NotProgram:
      return "not-program";
    case TargetState::Missing:
      return "missing";
  }
  return "missing";
}

// The library's default object type sorts its keys, so the order of the assignments below does not
// show in the output; the arrays do keep the order of the map.
std::string mapJson(const FolderMap& map, const std::vector<MapFinding>& findings) {
  json doc = {{"format", kMapJsonFormatName}, {"version", kMapJsonFormatVersion}};
  json folders = json::array(), entries = json::array(), programs = json::array(),
       links = json::array(), files = json::array(), found = json::array();
  for (const std::string& f : map.folders) folders.push_back(path(f));
  for (const FolderFile& e : map.entries)
    entries.push_back({{"folder", path(e.folder)},
                       {"name", path(e.name)},
                       {"kind", std::string(kindText(e.kind))}});
  for (const MapProgram& p : map.programs) programs.push_back(programJson(map, p));
  for (const MapLink& l : map.links) links.push_back(linkJson(map, l));
  for (const MapFile& f : map.files) files.push_back(dataFileJson(map, f));
  for (const MapFinding& f : findings) found.push_back(findingJson(map, f));
  doc["folders"] = folders;
  doc["entries"] = entries;
  doc["programs"] = programs;
  doc["links"] = links;
  doc["dataFiles"] = files;
  doc["findings"] = found;
  // Indents by one space a level and ends the text with a line break.
  return doc.dump(1) + "\n";
}

}  // namespace korva
