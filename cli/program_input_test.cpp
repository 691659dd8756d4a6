/*
 * Checks openProgram on real files: how bytes become lines, how they are counted, and which inputs
 * are refused with what message. Scratch supplies the files and removes them when a test ends.
 */
#include "cli/program_input.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace korva {
namespace {

namespace fs = std::filesystem;

// The process number in the directory name keeps test processes running at the same time apart.
struct Scratch {
  fs::path dir = fs::temp_directory_path() / ("korva_in_" + std::to_string(::getpid()));
  Scratch() { fs::create_directories(dir); }
  ~Scratch() { fs::remove_all(dir); }
  std::string write(const std::string& name, const std::string& bytes) const {
    // The temporary stream is closed at the end of this statement, so the bytes are on file before
    // the path is returned and opened.
    std::ofstream((dir / name).string(), std::ios::binary) << bytes;
    return (dir / name).string();
  }
};

std::vector<std::string> allLines(ProgramInput& in) {
  std::vector<std::string> lines;
  for (std::string line; in.reader->readLine(line);) lines.push_back(line);
  return lines;
}

TEST(ProgramInput, TextFilesFollowTheDisksLineRules) {
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"10 A\r\n20 B\r\n\x1a", {"10 A", "20 B"}},
      {"10 A\n20 B\n", {"10 A", "20 B"}},
      {"10 A\r\n20 \"X\nY\"\r\n", {"10 A", "20 \"X\nY\""}},
      {"10 END", {"10 END"}},
      {"", {}},
  };
  Scratch s;
  for (const Case& c : cases) {
    ProgramInput in = openProgram(s.write("P.BAS", c.bytes));
    EXPECT_EQ(allLines(in), c.lines);
    // The size is that of the raw file: the first case has 13 bytes, line ends and the final 0x1A
    // included, though its lines hold only 8.
    EXPECT_EQ(in.size, c.bytes.size());
  }
}

TEST(ProgramInput, LongFileIsReadWholeAndCounted) {
  Scratch s;
  std::string bytes;
  // Makes 58893 bytes, far more than the 4096 peeked at, so both the replayed head and the later
  // reads are exercised.
  for (int i = 1; i <= 5000; ++i) bytes += std::to_string(i) + " PRINT\r\n";
  ProgramInput in = openProgram(s.write("P.BAS", bytes));
  EXPECT_EQ(allLines(in).size(), 5000u);
  EXPECT_EQ(in.bytesRead->load(), bytes.size());
}

TEST(ProgramInput, RefusesWhatIsNotAProgramSavedAsText) {
  Scratch s;
  struct Case {
    std::string path;
    const char* message;
  };
  const Case cases[] = {
      {s.write("T.BAS", "\xff\x10\x12\x0a\x00"), "tokenised"},
      {s.write("P.BAS", "\xfe\x01\x02"), "protected"},
      {s.dir.string(), "is a directory"},
      {(s.dir / "NONE.BAS").string(), "cannot open"},
  };
  for (const Case& c : cases) {
    try {
      openProgram(c.path);
      ADD_FAILURE() << c.path << " was accepted";
    } catch (const InputError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
      // rfind from position 0 can match only at the start, so the message must begin with the
      // path.
      EXPECT_EQ(std::string(e.what()).rfind(c.path, 0), 0u) << e.what();
    }
  }
}

}  // namespace
}  // namespace korva
