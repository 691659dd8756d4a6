#pragma once
// A BASIC program named on the command line: a Linux path of any length,
// or "-" for standard input, read as a text file with the same line rules
// as the disk's text files. Directories, unreadable files and programs
// not saved as text (a tokenised or protected program) are refused with a
// message that says which and why.
#include <atomic>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "common/devices/disk.h"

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
  std::unique_ptr<TextReader> reader;
  uint64_t size = 0;  // bytes in the file; 0 when not known (a pipe)
  FileIdentity identity;
  // Bytes read so far, for the progress line (read from any thread).
  std::shared_ptr<std::atomic<uint64_t>> bytesRead;
};

// Opens the program; throws InputError.
ProgramInput openProgram(const std::string& path);

// The identity of the file at `path`, unknown when it does not exist.
FileIdentity identityOf(const std::string& path);

}  // namespace korva
