/*
 * Writes small program files into a scratch directory, opens them with openProgram and compares
 * the lines, form, size and byte count with expected values. Text files come first, then tokenised
 * and protected programs built by the fixture, which must read as the lines of their text. Files
 * that are refused or damaged must throw InputError with the path in front. The last tests check
 * the messages and file names offered when a program has to be converted first.
 */
#include "faces/cli/program_input.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "formats/tokenised/tokenised_fixture.h"

namespace korva {
namespace {

namespace fs = std::filesystem;

// The process id in the name keeps test processes running side by side apart. Two of these alive
// in one process would share the directory, and the first destroyed would delete the other's
// files.
struct Scratch {
  fs::path dir = fs::temp_directory_path() / ("korva_in_" + std::to_string(::getpid()));
  Scratch() { fs::create_directories(dir); }
  ~Scratch() { fs::remove_all(dir); }
  std::string write(const std::string& name, const std::string& bytes) const {
    // Binary mode keeps CR LF and 1Ah as given. The unnamed stream is destroyed at the end of this
    // statement, so the file is flushed and closed before its path is returned.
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
  // A lone LF ends a line in a file without CR LF, but stays inside the line in the third case,
  // which has CR LF line ends. The 1Ah yields no line of its own, and a last line without a line
  // end still counts.
  const Case cases[] = {
      {"10 A\r\n20 B\r\n\x1a", {"10 A", "20 B"}},
      {"10 A\n20 B\n", {"10 A", "20 B"}},
      {"10 A\r\n20 \"X\nY\"\r\n", {"10 A", "20 \"X\nY\""}},
      {"10 END", {"10 END"}},
      {"", {}},
  };
  Scratch s;
  for (const Case& c : cases) {
    // The same name is written again for each case; opening the stream truncates it, so nothing of
    // the case before is left.
    ProgramInput in = openProgram(s.write("P.BAS", c.bytes));
    EXPECT_EQ(allLines(in), c.lines);
    // The size is that of the file, line ends and 1Ah included: 13 bytes for the first case,
    // though its two lines hold 8.
    EXPECT_EQ(in.size, c.bytes.size());
  }
}

TEST(ProgramInput, LongFileIsReadWholeAndCounted) {
  Scratch s;
  std::string bytes;
  // Gives 58893 bytes: 18893 digits for the numbers 1 to 5000 and 8 more bytes a line.
  for (int i = 1; i <= 5000; ++i) bytes += std::to_string(i) + " PRINT\r\n";
  ProgramInput in = openProgram(s.write("P.BAS", bytes));
  EXPECT_EQ(allLines(in).size(), 5000u);
  // The counter is compared after the reader has been drained, when it must have reached the
  // file's full size.
  EXPECT_EQ(in.bytesRead->load(), bytes.size());
}

TEST(ProgramInput, RefusesWhatIsNotAProgram) {
  Scratch s;
  struct Case {
    std::string path;
    const char* message;
  };
  // The directory exists because Scratch made it, and NONE.BAS is missing because nothing here
  // writes it.
  const Case cases[] = {
      {s.dir.string(), "is a directory"},
      {(s.dir / "NONE.BAS").string(), "cannot open"},
  };
  for (const Case& c : cases) {
    try {
      openProgram(c.path);
      // Reached when openProgram did not throw. ADD_FAILURE notes the failure without leaving the
      // loop, so the other cases still run.
      ADD_FAILURE() << c.path << " was accepted";
    } catch (const InputError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
      // With a start of 0, rfind can match at the front alone, so this tests that the message
      // begins with the path.
      EXPECT_EQ(std::string(e.what()).rfind(c.path, 0), 0u) << e.what();
    }
  }
}

// Works as Scratch does, under another directory name, so removing one leaves the other's files
// alone.
struct ScratchFolder {
  fs::path dir = fs::temp_directory_path() / ("korva_saved_" + std::to_string(::getpid()));
  ScratchFolder() { fs::create_directories(dir); }
  ~ScratchFolder() { fs::remove_all(dir); }
  std::string write(const std::string& name, const std::string& bytes) const {
    std::ofstream((dir / name).string(), std::ios::binary) << bytes;
    return (dir / name).string();
  }
};

std::vector<std::string> linesOf(ProgramInput& in) {
  std::vector<std::string> lines;
  for (std::string line; in.reader->readLine(line);) lines.push_back(line);
  return lines;
}

// A string with a lone LF and a remark with 1Ah: the text has CR LF lines,
// so the LF stays inside its line as in a text file saved on a PC, and the
// 1Ah ends nothing (LIST shows it as the constant 9 it stands for).
const std::string kTokenised = fixture::program(
    {{10, "\x91 \"A\nB\""}, {20, "\x8F \x1A x"}, {30, std::string("\x89 \x0E\x0A\x00", 5)}});
// The tokens 91h, 8Fh and 89h read as PRINT, REM and GOTO, and 0Eh with the bytes 0Ah 00h as the
// line number 10, low byte first.
const std::vector<std::string> kLines = {"10 PRINT \"A\nB\"", "20 REM 9 x", "30 GOTO 10"};

TEST(SavedProgramInput, TokenisedAndProtectedProgramsReadAsTheirText) {
  struct Case {
    std::string bytes;
    ProgramForm form;
  };
  const Case cases[] = {
      {kTokenised, ProgramForm::Tokenised},
      {fixture::protect(kTokenised), ProgramForm::Protected},
  };
  ScratchFolder scratch;
  for (const Case& c : cases) {
    ProgramInput in = openProgram(scratch.write("P.BAS", c.bytes));
    EXPECT_EQ(in.form, c.form);
    EXPECT_EQ(linesOf(in), kLines) << programFormName(c.form);
    EXPECT_EQ(in.size, c.bytes.size());
    // Counts bytes of the saved file, not of the longer or shorter text made from them.
    EXPECT_EQ(in.bytesRead->load(), c.bytes.size());
  }
  ProgramInput text = openProgram(scratch.write("T.BAS", "10 END\r\n"));
  EXPECT_EQ(text.form, ProgramForm::Text);
}

TEST(SavedProgramInput, WhatFollowsTheEndOfTheProgramIsNeverRead) {
  ScratchFolder scratch;
  // The junk alone is longer than the limit on a tokenised program, so this passes only if reading
  // stops at the end marker and the limit is not applied to the file's size.
  const std::string junk(kMostTokenisedBytes + 10, '\x91');
  ProgramInput in = openProgram(scratch.write("P.BAS", kTokenised + junk));
  EXPECT_EQ(linesOf(in), kLines);
}

TEST(SavedProgramInput, DamagedProgramsNameTheirFormAndByte) {
  struct Case {
    std::string bytes;
    std::string message;  // after the file's path
  };
  // Bytes are counted from 0: the token follows the form byte, two link bytes and two line number
  // bytes, which makes it byte 5. The protected copy must name the same byte.
  const std::string unknownToken = fixture::program({{10, "\x80"}});
  const std::string endless = "\xFF\x10\x12\x0A\x00" + std::string(kMostTokenisedBytes, 'A');
  const Case cases[] = {
      {unknownToken, ": damaged tokenised program: byte 5: token 80h is not a keyword"},
      {fixture::protect(unknownToken),
       ": damaged protected program: byte 5: token 80h is not a keyword"},
      {endless, ": damaged tokenised program: no end of the program in its first 1048576 bytes"},
      {"\xFF",
       ": damaged tokenised program: byte 1: the file ends before the program's end marker"},
  };
  ScratchFolder scratch;
  for (const Case& c : cases) {
    const std::string path = scratch.write("P.BAS", c.bytes);
    try {
      openProgram(path);
      ADD_FAILURE() << c.message << ": read";
    } catch (const InputError& e) {
      // The whole message is compared, not a part of it, so the wording after the path is fixed
      // here too.
      EXPECT_EQ(e.what(), path + c.message);
    }
  }
}

TEST(SavedProgramInput, SavedTextIsWholeAndEmptyForAText) {
  ScratchFolder scratch;
  const SavedProgramText saved = readSavedProgramText(scratch.write("P.BAS", kTokenised));
  EXPECT_EQ(saved.form, ProgramForm::Tokenised);
  // Lines are joined with CR LF, the last one included, while the LF inside the string stays bare.
  EXPECT_EQ(saved.text, "10 PRINT \"A\nB\"\r\n20 REM 9 x\r\n30 GOTO 10\r\n");
  const SavedProgramText text = readSavedProgramText(scratch.write("T.BAS", "10 END\r\n"));
  EXPECT_EQ(text.form, ProgramForm::Text);
  // An empty text goes with the form Text here, so a caller has to look at the form before taking
  // the text for the program.
  EXPECT_EQ(text.text, "");
}

TEST(SavedProgramInput, RefusalForWritersNamesTheConversion) {
  struct Case {
    std::string path;
    ProgramForm form;
    std::string message;
  };
  // Names are quoted for the shell only where it would split or expand them. An apostrophe closes
  // the quotes, is escaped and opens them again, so prog's becomes 'prog'\''s'.
  const Case cases[] = {
      {"PROG.BAS", ProgramForm::Tokenised,
       "PROG.BAS is a tokenised program; renum writes only programs saved as text (convert it "
       "first with: korvatex detokenise PROG.BAS -o PROG.TXT)"},
      {"old/games.v1/prog.bas", ProgramForm::Protected,
       "old/games.v1/prog.bas is a protected program; renum writes only programs saved as text "
       "(convert it first with: korvatex detokenise old/games.v1/prog.bas -o "
       "old/games.v1/prog.txt)"},
      {"my prog's.BAS", ProgramForm::Tokenised,
       "my prog's.BAS is a tokenised program; renum writes only programs saved as text (convert "
       "it first with: korvatex detokenise 'my prog'\\''s.BAS' -o 'my prog'\\''s.TXT')"},
      {"$(rm x)", ProgramForm::Tokenised,
       "$(rm x) is a tokenised program; renum writes only programs saved as text (convert it "
       "first with: korvatex detokenise '$(rm x)' -o '$(rm x).TXT')"},
  };
  for (const Case& c : cases) EXPECT_EQ(notSavedAsTextMessage(c.path, c.form, "renum"), c.message);
}

TEST(SavedProgramInput, TextNamesFollowTheProgramsName) {
  // A dot in a directory name or at the front of a file name starts no extension, so .TXT is added
  // there. Of the .BAS spellings, the one in capitals gives .TXT and the other two give .txt.
  const std::pair<const char*, const char*> cases[] = {
      {"PROG.BAS", "PROG.TXT"},     {"prog.bas", "prog.txt"}, {"dir.d/PROG", "dir.d/PROG.TXT"},
      {".profile", ".profile.TXT"}, {"-", "PROG.TXT"},        {"a/b.Bas", "a/b.txt"},
  };
  for (const auto& [path, text] : cases) EXPECT_EQ(textNameFor(path), text) << path;
}

}  // namespace
}  // namespace korva
