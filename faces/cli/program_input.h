#pragma once
// A BASIC program named on the command line: a Linux path of any length,
// or "-" for standard input, read as a text file with the same line rules
// as the disk's text files. A program the interpreter saved in its
// tokenised or protected form (first byte FFh or FEh) is read as the text
// it lists as, with CR LF lines. Directories, unreadable files and damaged
// tokenised programs are refused with a message that says which and why.
#include <atomic>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "formats/tokenised/detokeniser.h"
#include "platform/devices/disk.h"

namespace korva {

constexpr const char* kStandardInput = "-";

// A program that cannot be read; what() is the whole message.
struct InputError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The identity of a file on the system, to tell that two names are one file.
struct FileIdentity {
  bool known = false;
  uint64_t device = 0;
  uint64_t inode = 0;
};

struct ProgramInput {
  std::string name;  // as given; "<stdin>" for standard input
  // The form the program was saved in; the reader always gives its text.
  ProgramForm form = ProgramForm::Text;
  std::unique_ptr<TextReader> reader;
  uint64_t size = 0;  // bytes in the file; 0 when not known (a pipe)
  FileIdentity identity;
  // Bytes read so far, for the progress line (read from any thread).
  std::shared_ptr<std::atomic<uint64_t>> bytesRead;
};

// Opens the program; throws InputError.
ProgramInput openProgram(const std::string& path);

// A tokenised or protected program's text, whole, as the interpreter lists
// it (CR LF lines, no 1Ah); `text` is empty for a program saved as text,
// which is not read beyond its first bytes. Throws InputError.
struct SavedProgramText {
  std::string name;  // as given; "<stdin>" for standard input
  ProgramForm form = ProgramForm::Text;
  std::string text;
};
SavedProgramText readSavedProgramText(const std::string& path);

// The most bytes of a tokenised or protected program that are read: the
// interpreter's programs fit in 64 KB, what follows their end is ignored.
constexpr size_t kMostTokenisedBytes = 1024 * 1024;

// The refusal of a command that writes programs back (renum) for one that
// was not saved as text, with the command that converts it:
// "PROG.BAS is a tokenised program; renum writes only programs saved as
// text (convert it first with: korvatex detokenise PROG.BAS -o PROG.TXT)";
// for standard input ("-") the advice is a pipe through detokenise.
std::string notSavedAsTextMessage(const std::string& path, ProgramForm form,
                                  const std::string& command);

// The name a program's text is suggested under: PROG.BAS -> PROG.TXT
// (prog.bas -> prog.txt), "-" -> PROG.TXT.
std::string textNameFor(const std::string& path);

// The identity of the file at `path`, unknown when it does not exist.
FileIdentity identityOf(const std::string& path);

}  // namespace korva
