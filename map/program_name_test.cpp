/*
 * Checks the name rules with a table of written names and their expected parts, then checks that
 * the keys of folder files and of written names meet.
 */
#include "map/program_name.h"

#include <gtest/gtest.h>

namespace korva {
namespace {

struct NameCase {
  const char* written;
  // Chooses programFileName, which adds BAS to a name without a dot, or dataFileName, which does
  // not.
  bool program;
  NameKind kind;
  char drive;
  const char* directory;
  const char* key;
};

TEST(ProgramName, IsFoundAsTheInterpreterFindsTheFile) {
  const NameCase cases[] = {
      {"samples", true, NameKind::File, 0, "", "SAMPLES.BAS"},
      {"HAT   ", true, NameKind::File, 0, "", "HAT.BAS"},
      {"TREK.PRG", true, NameKind::File, 0, "", "TREK.PRG"},
      {"B:trek89", true, NameKind::File, 'B', "", "TREK89.BAS"},
      {"a:mmpic-e.bas", false, NameKind::File, 'A', "", "MMPIC-E.BAS"},
      {"PROG.", true, NameKind::File, 0, "", "PROG"},
      {"LONGERNAME.TEXT", true, NameKind::File, 0, "", "LONGERNA.TEX"},
      {"C:\\GAMES\\MENU", true, NameKind::File, 'C', "\\GAMES", "MENU.BAS"},
      {"..\\menu", true, NameKind::File, 0, "..", "MENU.BAS"},
      {"files", false, NameKind::File, 0, "", "FILES"},
      {"POStemp.dat", false, NameKind::File, 0, "", "POSTEMP.DAT"},
      {"COM1:1200,N,8", false, NameKind::Device, 0, "", "COM1:1200,N,8"},
      {"SCRN:", false, NameKind::Device, 0, "", "SCRN:"},
      {"*.*", false, NameKind::Pattern, 0, "", "*.*"},
      {"   ", true, NameKind::Empty, 0, "", ""},
  };
  // Each check prints the written name, since a failure inside the loop would otherwise not tell
  // which row it came from.
  for (const NameCase& c : cases) {
    FileName n = c.program ? programFileName(c.written) : dataFileName(c.written);
    EXPECT_EQ(n.kind, c.kind) << c.written;
    EXPECT_EQ(n.drive, c.drive) << c.written;
    EXPECT_EQ(n.directory, c.directory) << c.written;
    EXPECT_EQ(n.key, c.key) << c.written;
  }
}

TEST(ProgramName, FolderFilesGetTheSameKeys) {
  EXPECT_EQ(folderFileKey("Trek89.bas"), programFileName("trek89").key);
  EXPECT_EQ(folderFileKey("TREK.PRG"), programFileName("trek.prg").key);
  EXPECT_EQ(folderFileKey("NOEXT"), programFileName("noext.").key);
  // As a program name noext becomes NOEXT.BAS, so a file without an extension is matched only by
  // the name with a trailing dot.
  EXPECT_NE(folderFileKey("NOEXT"), programFileName("noext").key);
  EXPECT_EQ(folderFileKey("longfilename.basic"), "LONGFILE.BAS");
}

}  // namespace
}  // namespace korva
