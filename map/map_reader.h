#pragma once
// Reads the programs of a map: every program of a folder (the .BAS files
// that hold programs, saved as text, tokenised or protected, and every
// other program file that one of them starts, such as TREK.PRG), or the
// programs named one by one, each with the files of its folder beside it.
// The programs are read in parallel, each once.
#include <stdexcept>
#include <string>
#include <vector>

#include "map/folder_map.h"
#include "model/program_model.h"

namespace korva {

// A folder or program that cannot be read at all; what() is the message.
struct MapInputError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Reads and relates. A program that cannot be read is kept with its error.
// `jobs` threads read the programs (at least one).
FolderMap readFolderMap(const std::vector<std::string>& inputs, unsigned jobs);

// The kind of a file from its first bytes: FFh or FEh a saved program,
// FDh a memory image, a digit or blank first a program saved as text.
FolderFileKind folderFileKind(std::string_view head);

// The lines of a program's text: as every text file is split, or at each
// CR in a file whose lines end with CR alone (text after 1Ah left out).
std::vector<std::string> programLines(const std::string& text);

// Reads one program from its bytes into `program` (form, links, error).
void readMapProgram(const std::string& bytes, MapProgram& program);

// The model of a program of the map, read from its bytes the one way the
// modern commands read a program (lines ending in CR alone split first,
// lines without a number taken with the line before). Throws LoadError.
ProgramModel loadMapProgram(const std::string& bytes, const std::string& name);

}  // namespace korva
