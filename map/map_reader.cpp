/*
 * Turns folders or single program files into a FolderMap. readFolderMap lists the folders,
 * collects the programs, has readAll read them on several threads and then calls relate, whose
 * links decide whether another round of reading is needed. readMapProgram turns the bytes of one
 * program into its form, charset and links. A missing input throws MapInputError, while a program
 * that fails to read stays in the map with its error text. The program list may grow only between
 * calls of readAll, since its threads work on the elements in place.
 */
#include "map/map_reader.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <thread>

#include "model/load_program.h"
#include "platform/devices/text_lines.h"

namespace korva {

namespace {

namespace fs = std::filesystem;

// The first byte of a memory image saved with BSAVE.
constexpr unsigned char kImageMark = 0xFD;

std::string readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw MapInputError(path + ": cannot be read");
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// An empty or unopenable file gives an empty string, which folderFileKind takes as Other, so one
// such file does not stop the listing of its folder.
std::string readHead(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  char head[1] = {0};
  in.read(head, 1);
  return std::string(head, static_cast<size_t>(in.gcount()));
}

std::string joined(const std::string& folder, const std::string& name) {
  return folder.empty() || folder == "." ? name : folder + "/" + name;
}

std::string folderOf(const std::string& path) {
  std::string parent = fs::path(path).parent_path().string();
  return parent.empty() ? "." : parent;
}

// Does nothing for a folder already listed under the same spelling, so its files are not entered
// twice. The names are sorted because the order of a directory_iterator is unspecified, and the
// order of entries sets that of the programs found in a folder.
void listFolder(FolderMap& map, const std::string& folder) {
  if (std::find(map.folders.begin(), map.folders.end(), folder) != map.folders.end()) return;
  map.folders.push_back(folder);
  std::error_code error;
  std::vector<std::string> names;
  for (const fs::directory_entry& e : fs::directory_iterator(folder, error)) {
    if (e.is_regular_file(error)) names.push_back(e.path().filename().string());
  }
  if (error) throw MapInputError(folder + ": " + error.message());
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    FolderFile f{folder, name, folderFileKey(name), folderFileKind(readHead(joined(folder, name)))};
    map.entries.push_back(std::move(f));
  }
}

MapProgram programOf(const FolderFile& f) {
  MapProgram p;
  p.folder = f.folder;
  p.name = f.name;
  p.path = joined(f.folder, f.name);
  p.key = f.key;
  return p;
}

bool hasProgramExtension(const std::string& key) {
  // The size test keeps the subtraction from wrapping below zero: GAME.BAS has 8 characters, so
  // the comparison starts at 8 - 3 - 1 = 4, the dot.
  return key.size() > kProgramExtension.size() &&
         key.compare(key.size() - kProgramExtension.size() - 1, std::string::npos,
                     "." + std::string(kProgramExtension)) == 0;
}

void readAll(std::vector<MapProgram>& programs, size_t from, unsigned jobs) {
  std::atomic<size_t> next{from};
  auto work = [&] {
    // The atomic counter hands out each index once, so no two threads write to the same program.
    for (size_t i = next++; i < programs.size(); i = next++) {
      try {
        readMapProgram(readBytes(programs[i].path), programs[i]);
      } catch (const MapInputError& e) {
        programs[i].error = e.what();
      }
    }
  };
  size_t count = programs.size() - from;
  // A jobs value of 0 counts as 1, and there are no more threads than programs: 8 jobs for 3
  // programs give 3, two in the pool and the calling one.
  unsigned threads = static_cast<unsigned>(std::min<size_t>(std::max(1u, jobs), count));
  std::vector<std::thread> pool;
  for (unsigned t = 1; t < threads; ++t) pool.emplace_back(work);
  work();
  for (std::thread& t : pool) t.join();
}

// Files of the folder that a mapped program starts and that hold a program
// but were not read yet (a program with another extension).
std::vector<size_t> startedButUnread(const FolderMap& map) {
  std::set<std::pair<std::string, std::string>> mapped;
  for (const MapProgram& p : map.programs) mapped.emplace(p.folder, p.key);
  std::vector<size_t> out;
  for (const MapLink& link : map.links) {
    if (link.state != TargetState::NotMapped) continue;
    const std::string& folder = map.programs[link.from].folder;
    for (size_t i = 0; i < map.entries.size(); ++i) {
      const FolderFile& f = map.entries[i];
      // emplace reports true only for a pair not yet in the set, so a file that is already mapped,
      // or started by two links, is not added again.
      if (f.folder == folder && f.key == link.target.key && mapped.emplace(folder, f.key).second)
        out.push_back(i);
    }
  }
  return out;
}

}  // namespace

std::vector<std::string> programLines(const std::string& text) {
  // A file saved where a line ends with CR alone has no LF at all; the
  // shared splitting would read it as one line.
  const std::string_view before = std::string_view(text).substr(0, text.find('\x1A'));
  if (before.find('\n') != std::string_view::npos || before.find('\r') == std::string_view::npos)
    return splitLines(text);
  std::vector<std::string> lines;
  for (size_t at = 0; at < before.size();) {
    size_t end = std::min(before.find('\r', at), before.size());
    lines.emplace_back(before.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

FolderFileKind folderFileKind(std::string_view head) {
  if (head.empty()) return FolderFileKind::Other;
  unsigned char first = static_cast<unsigned char>(head[0]);
  if (first == kImageMark) return FolderFileKind::Image;
  if (programForm(head) != ProgramForm::Text) return FolderFileKind::Program;
  return (first >= '0' && first <= '9') || first == ' ' ? FolderFileKind::Program
                                                        : FolderFileKind::Other;
}

ProgramModel loadMapProgram(const std::string& bytes, const std::string& name) {
  // A text whose lines end with CR alone is given to the reading line by line.
  std::string text = bytes;
  if (programForm(bytes) == ProgramForm::Text) {
    std::vector<std::string> lines = programLines(bytes);
    // 10 A=1 CR 20 B=2 CR becomes the same two lines ended by CR LF. Text from 1Ah on is dropped
    // here, as programLines stops there.
    if (lines.size() > 1 && bytes.find('\n') == std::string::npos) {
      text.clear();
      for (const std::string& line : lines) text += line + "\r\n";
    }
  }
  // Lines without a number are the continuation of the line before, as a
  // damaged listing has them; they do not stop the map.
  return loadProgramBytes(text, name, {.unnumbered = true});
}

void readMapProgram(const std::string& bytes, MapProgram& program) {
  // Set before the load, so a program that fails to load still has its form.
  program.form = programForm(bytes);
  try {
    ProgramModel model = loadMapProgram(bytes, program.path);
    program.charset = model.charset;
    std::vector<ReadLine> lines;
    lines.reserve(model.code.size());
    for (const ModelCodeLine& line : model.code) {
      // fileLine counts from 1. The text is a view, so model has to outlive the call of
      // findProgramLinks.
      const std::string_view text = model.lines[static_cast<size_t>(line.fileLine - 1)];
      lines.push_back({line.fileLine, text, line.reading});
    }
    program.links = findProgramLinks(lines);
  } catch (const LoadError& e) {
    program.error = e.what();
  }
}

FolderMap readFolderMap(const std::vector<std::string>& inputs, unsigned jobs) {
  FolderMap map;
  bool wholeFolders = false;
  for (const std::string& input : inputs) {
    std::error_code error;
    if (fs::is_directory(input, error)) {
      // maps/ and maps become one spelling, which listFolder needs to recognise a folder given
      // twice; a lone / stays.
      std::string folder = input;
      while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
      size_t before = map.entries.size();
      listFolder(map, folder);
      for (size_t i = before; i < map.entries.size(); ++i) {
        const FolderFile& f = map.entries[i];
        if (f.kind == FolderFileKind::Program && hasProgramExtension(f.key))
          map.programs.push_back(programOf(f));
      }
      wholeFolders = true;
    } else if (fs::is_regular_file(input, error)) {
      // The folder is listed so that targets can be looked up in it, but naming a file alone does
      // not cause the programs it starts to be read.
      listFolder(map, folderOf(input));
      MapProgram p;
      p.folder = folderOf(input);
      p.name = fs::path(input).filename().string();
      p.path = input;
      p.key = folderFileKey(p.name);
      map.programs.push_back(std::move(p));
    } else {
      throw MapInputError(input + ": no such file or folder");
    }
  }
  readAll(map.programs, 0, jobs);
  relate(map);
  // A program read in one round can start a further one, so this repeats until nothing is left to
  // add. It ends because each round maps at least one more of a fixed list of entries. relate has
  // to run before the next check, which goes by the link states.
  while (wholeFolders) {
    std::vector<size_t> more = startedButUnread(map);
    if (more.empty()) break;
    size_t from = map.programs.size();
    for (size_t i : more) map.programs.push_back(programOf(map.entries[i]));
    readAll(map.programs, from, jobs);
    relate(map);
  }
  return map;
}

}  // namespace korva
