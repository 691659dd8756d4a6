#pragma once
// The map of a folder of programs: every program read once with what it
// names, the files of the folder, and the relations between them: which
// program starts which (resolved as the interpreter finds the file), and
// which programs read and write each data file.
#include <optional>
#include <string>
#include <vector>

#include "formats/tokenised/detokeniser.h"
#include "map/program_name.h"
#include "platform/devices/text_charset.h"
#include "reading/interpreter/program_links.h"

namespace korva {

// What a file of the folder is, from its first byte.
enum class FolderFileKind { Program, Image, Other };

struct FolderFile {
  std::string folder;  // the directory, as given or found
  std::string name;    // the file name as on the disk
  std::string key;     // folderFileKey(name)
  FolderFileKind kind = FolderFileKind::Other;
};

struct MapProgram {
  std::string folder;
  std::string name;  // the file name as on the disk
  std::string path;  // folder and name, the way the findings name it
  std::string key;
  ProgramForm form = ProgramForm::Text;
  std::string error;                      // why it could not be read; empty when it was
  TextCharset charset = TextCharset::Pc;  // of its text, as its model has it
  ProgramLinks links;
  std::vector<std::vector<size_t>>
      fileTargets;  // per use in links.files: indexes in the map's files
};

enum class TargetState {
  Found,       // a program of the map
  NotMapped,   // a file of the folder that was not read (not given on the command line)
  NotProgram,  // a file of the folder that is not a program (a BSAVE image)
  Missing,     // no such file in the folder
};

// One program a start statement can reach: a value of its name.
struct MapLink {
  size_t from = 0;    // index in programs
  size_t start = 0;   // index in from's links.starts
  std::string value;  // the name as the program gives it
  FileName target;
  TargetState state = TargetState::Missing;
  std::optional<size_t> to;  // index in programs when Found
};

// One use of a data file: a value of the name of a FileUse.
struct DataUse {
  size_t program = 0;
  size_t use = 0;  // index in the program's links.files
  std::string value;
};

struct MapFile {
  std::string folder;
  std::string key;                        // "POSTEMP.DAT"
  std::string shown;                      // the first spelling a program used
  TextCharset charset = TextCharset::Pc;  // of that program's text, which key and shown are in
  bool present = false;
  FolderFileKind kind = FolderFileKind::Other;  // when present
  std::vector<DataUse> uses;
  bool read = false;
  bool written = false;
};

// A name the map could not follow to a file: computed at run time.
struct ComputedName {
  size_t program = 0;
  bool start = false;  // a start statement (else a file use)
  size_t index = 0;    // in starts or files
};

struct FolderMap {
  std::vector<std::string> folders;
  std::vector<FolderFile> entries;
  std::vector<MapProgram> programs;
  std::vector<MapLink> links;
  std::vector<MapFile> files;
  std::vector<ComputedName> computed;
};

// Does this use of a file by the program read it, write it? A random file
// is read when the program GETs records of its number and written when it
// PUTs them (both when it does neither or the number is computed); NAME
// reads the old name and writes the new one; KILL does neither.
bool usesRead(const ProgramLinks& program, const FileUse& use);
bool usesWrite(const ProgramLinks& program, const FileUse& use);

// The relations of programs already read: links resolved against the
// folder's files, data files gathered by name.
void relate(FolderMap& map);

// "DosSamples/SAMPLES.BAS" or the name alone for a program of the current folder.
std::string programLabel(const MapProgram& program);

}  // namespace korva
