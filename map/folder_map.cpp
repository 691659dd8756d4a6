/*
 * Works out how the programs of a folder relate: which start which, and which data files they
 * share. relate() indexes entries and programs by folder and key, then takes each program in turn,
 * turning its start statements into links and its file uses into shared MapFile records. Names
 * without a sure value are also noted in map.computed. Everything refers to everything else by
 * position in the map's vectors, so entries and programs must be complete beforehand and keep
 * their order afterwards.
 */
#include "map/folder_map.h"

#include <algorithm>
#include <map>
#include <utility>

namespace korva {

namespace {

using Place = std::pair<std::string, std::string>;  // folder, key

// Positions in the map's vectors by folder and key. Two items with the same place keep the first
// position, because emplace does not overwrite. files starts empty and grows together with
// map.files.
struct Index {
  std::map<Place, size_t> entries;
  std::map<Place, size_t> programs;
  std::map<Place, size_t> files;
};

Index indexOf(const FolderMap& map) {
  Index index;
  for (size_t i = 0; i < map.entries.size(); ++i)
    index.entries.emplace(Place{map.entries[i].folder, map.entries[i].key}, i);
  for (size_t i = 0; i < map.programs.size(); ++i)
    index.programs.emplace(Place{map.programs[i].folder, map.programs[i].key}, i);
  return index;
}

// The values of a name worth mapping: every value of a name the program
// gives outright; of a computed name or one from a DATA table (whose items
// may be titles or words like SYSTEM), only those that are files of the
// folder. True when the name is also shown as computed.
bool followedValues(const NameExpression& name, const std::string& folder, const Index& index,
                    bool program, std::vector<std::pair<std::string, FileName>>& out) {
  for (const std::string& value : name.values) {
    FileName target = program ? programFileName(value) : dataFileName(value);
    if (target.kind == NameKind::Empty) continue;
    // A value is sure when the name is not computed and the value does not come from DATA alone;
    // any other value must match a file of the folder to be kept.
    const bool sure = !name.computed && !name.fromDataOnly(value);
    bool present = index.entries.count({folder, target.key}) > 0;
    if (sure || present) out.emplace_back(value, std::move(target));
  }
  // A computed name returns true even when some values matched, so it can give both links and a
  // ComputedName. The out.empty() test relies on the caller passing an empty vector.
  return name.computed || (name.fromData && out.empty()) || name.values.empty();
}

void linkStarts(FolderMap& map, const Index& index, size_t p) {
  const MapProgram& program = map.programs[p];
  for (size_t s = 0; s < program.links.starts.size(); ++s) {
    std::vector<std::pair<std::string, FileName>> values;
    if (followedValues(program.links.starts[s].name, program.folder, index, true, values))
      map.computed.push_back({p, true, s});
    for (auto& [value, target] : values) {
      MapLink link;
      link.from = p;
      link.start = s;
      link.value = value;
      link.target = target;
      // Mapped programs are looked up before the folder's entries, so an entry of kind Program
      // that gets past the first lookup was not read: NotMapped. A name found in neither keeps the
      // default state, Missing.
      if (target.kind != NameKind::File) {
        link.state = TargetState::Missing;
      } else if (auto found = index.programs.find({program.folder, target.key});
                 found != index.programs.end()) {
        link.state = TargetState::Found;
        link.to = found->second;
      } else if (auto entry = index.entries.find({program.folder, target.key});
                 entry != index.entries.end()) {
        link.state = map.entries[entry->second].kind == FolderFileKind::Program
                         ? TargetState::NotMapped
                         : TargetState::NotProgram;
      }
      map.links.push_back(std::move(link));
    }
  }
}

bool namesDataFile(FileVerb verb) {
  return verb != FileVerb::Chdir && verb != FileVerb::Shell;
}

void gatherFiles(FolderMap& map, Index& index, size_t p) {
  MapProgram& program = map.programs[p];
  // One list for each file use, left empty for uses that are skipped, so fileTargets can be
  // indexed like links.files.
  program.fileTargets.assign(program.links.files.size(), {});
  for (size_t u = 0; u < program.links.files.size(); ++u) {
    const FileUse& use = program.links.files[u];
    if (!namesDataFile(use.verb)) continue;
    std::vector<std::pair<std::string, FileName>> values;
    const bool isProgram = use.verb == FileVerb::Save;
    if (followedValues(use.name, program.folder, index, isProgram, values))
      map.computed.push_back({p, false, u});
    for (auto& [value, target] : values) {
      if (target.kind == NameKind::Device) continue;
      // The size of map.files is the position a new file will get: with 3 files, a new key is
      // given 3 and the push below fills it. A known key keeps its old position.
      auto [at, added] = index.files.emplace(Place{program.folder, target.key}, map.files.size());
      if (added) {
        MapFile file;
        file.folder = program.folder;
        file.key = target.key;
        file.shown = value;
        file.charset = program.charset;
        auto entry = index.entries.find({program.folder, target.key});
        file.present = entry != index.entries.end();
        if (file.present) file.kind = map.entries[entry->second].kind;
        map.files.push_back(std::move(file));
      }
      MapFile& file = map.files[at->second];
      std::vector<size_t>& targets = program.fileTargets[u];
      // Two values of one use can lead to the same file, which is listed once as a target though
      // each value is kept in uses.
      if (std::find(targets.begin(), targets.end(), at->second) == targets.end())
        targets.push_back(at->second);
      file.uses.push_back({p, u, value});
      file.read = file.read || usesRead(program.links, use);
      file.written = file.written || usesWrite(program.links, use);
    }
  }
}

}  // namespace

namespace {

// Whether the program GETs (or PUTs) records of the random file: true also
// when it does neither, or names a computed file number.
bool accesses(const ProgramLinks& program, const FileUse& use, bool put) {
  bool any = false;
  for (const RecordAccess& r : program.records) {
    // A record is passed over only when both numbers are known and differ; an unknown number on
    // either side matches.
    if (r.fileNumber && use.fileNumber && *r.fileNumber != *use.fileNumber) continue;
    any = true;
    if (r.put == put) return true;
  }
  // With only GET #1 in the program, file 1 is read but not written; with no matching record at
  // all, both answers are true.
  return !any;
}

}  // namespace

bool usesRead(const ProgramLinks& program, const FileUse& use) {
  switch (use.verb) {
    case FileVerb::Open:
      return use.mode == OpenMode::Input ||
             (use.mode == OpenMode::Random && accesses(program, use, false));
    case FileVerb::Bload:
    case FileVerb::NameFrom:
      return true;
    default:
      return false;
  }
}

bool usesWrite(const ProgramLinks& program, const FileUse& use) {
  switch (use.verb) {
    case FileVerb::Open:
      return use.mode == OpenMode::Output || use.mode == OpenMode::Append ||
             (use.mode == OpenMode::Random && accesses(program, use, true));
    case FileVerb::Bsave:
    case FileVerb::Save:
    case FileVerb::NameTo:
      return true;
    default:
      return false;
  }
}

// Can be run again on the same map: the results are cleared first and gatherFiles resets
// fileTargets. The index is built before the loop, so a program can link to one that comes later.
void relate(FolderMap& map) {
  map.links.clear();
  map.files.clear();
  map.computed.clear();
  Index index = indexOf(map);
  for (size_t p = 0; p < map.programs.size(); ++p) {
    linkStarts(map, index, p);
    gatherFiles(map, index, p);
  }
}

std::string programLabel(const MapProgram& program) {
  return program.path;
}

}  // namespace korva
