// The file-name dialogues (empty answers, the replacement question), the
// error recovery and the hand-off to the lister, through the real analyser.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "formats/xref/xref_constants.h"
#include "tests/harness.h"

namespace korva::test {
namespace {

namespace fs = std::filesystem;

// Prompts as a snapshot row shows them, trailing blank removed.
const char* kSourcePrompt = "What is BASIC program file name? [.BAS]";
// The assertions below rely on this text being 30 characters long: the run's date follows at
// offset 30, the time at offset 40, and the program name at offset 48 in the hand-made files.
const std::string kHeader = kXrefHeaderText;
// First line of a hand-off file, quotes and line end included. The hand-off tests compare whole
// files, so the exact bytes matter.
const std::string kMagicLine = std::string("\"") + kHandOffMagic + "\"\r\n";

// Builds a program of consecutive statements, each jumping to the next: the first line is "10
// A=A+1:GOTO 20". The last jump goes to a number that is not defined; program(2000) ends with
// statement 20000 and GOTO 20010. The closing 1Ah marks the end of the text.
std::string program(int lines) {
  std::string text;
  for (int i = 1; i <= lines; ++i) {
    text += std::to_string(i * 10) + " A=A+1:GOTO " + std::to_string(i * 10 + 10) + "\r\n";
  }
  return text + "\x1a";
}

// Names at the top level of the sandbox, for comparison before and after a run. The script and the
// captured output are left out, because they belong to running the program and not to what it did.
// Directories are listed but not entered.
std::set<std::string> filesIn(const Sandbox& sb) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(sb.dir())) {
    std::string name = e.path().filename().string();
    if (name != ".script" && name != ".stdout") names.insert(name);
  }
  return names;
}

// A copy of the analyser with a stand-in lister beside it, which keeps
// copies of the hand-off files and of its arguments and ends. The real
// analyser starts whatever lies in its own directory under the lister's
// name, so this also shows that the lister is not looked for elsewhere.
struct StandInLister {
  // Must be built before run() is called, and once per sandbox: copy_file without options throws
  // when the target already exists.
  explicit StandInLister(const Sandbox& sb) : sb(sb) {
    std::string bin = sb.makeDir("bin");
    fs::copy_file(KORVATEX_BIN, bin + "/korvatex");
    std::ofstream f(bin + "/korvatx1");
    // The backslash before the dollar sign keeps the shell from expanding it as a variable. The
    // copies start with "seen-", so tests can read what the lister was given apart from the
    // original files. The arguments are written one per line, and as printf comes last, its status
    // is the one the script ends with.
    f << "#!/bin/sh\n"
         "for f in KO\\$VATEX.*; do cp \"$f\" \"seen-$f\"; done\n"
         "printf '%s\\n' \"$@\" > seen-args\n";
    // Closing here puts the whole script on the disk before anything can start it. Without the
    // execute permission set next, the analyser could not run it as a program.
    f.close();
    chmod((bin + "/korvatx1").c_str(), 0755);
  }
  // Runs the copied analyser with the sandbox as current directory and returns its exit status, or
  // -1 when it did not exit normally. The args text is not quoted, so the shell splits it into
  // separate arguments: "--printer out.prn" becomes two. The fixed clock is what lets tests expect
  // 10:11:12 and 03-07-1986 in the files.
  int run(const std::string& script, const std::string& args = "") const {
    sb.write(".script", script);
    std::string command = "cd '" + sb.dir() +
                          "' && bin/korvatex --headless --clock '03-07-1986 10:11:12' " + args +
                          " < .script > .stdout";
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // Held by reference, so the sandbox has to outlive this object; the tests declare it first.
  const Sandbox& sb;
};

// Follows a typed program name to one of two outcomes: a refusal with the source prompt repeated,
// or the next question, which asks for the cross-reference name. The two REM X cases have the same
// contents and differ only in the N option, which lets an unnumbered first line pass.
TEST(SourceDialogueEndToEnd, FirstLineDecidesWhetherTheFileIsTaken) {
  struct Case {
    const char* what;
    const char* contents;  // nullptr: no file
    const char* typed;
    const char* shown;
  };
  const Case cases[] = {
      {"missing file", nullptr, "prog", "File  PROG.BAS  is not on the disk"},
      {"empty file", "", "prog", "No data in file  PROG.BAS"},
      {"tokenised file", "\xff\x34\x12\x0a\x00\x8f X\r\n", "prog",
       "File  PROG.BAS  is not an ASCII file"},
      {"REM X without N", "REM X\r\n", "prog", "File  PROG.BAS  is not an ASCII file"},
      {"REM X with N", "REM X\r\n", "prog/n", "What will cross reference file name be? [PROG.REF]"},
      {"line numbered 0", "0GOTO 65000\r\n65000 END\r\n", "prog",
       "What will cross reference file name be? [PROG.REF]"},
      {"leading blanks", "   10 REM\r\n", "prog",
       "What will cross reference file name be? [PROG.REF]"},
  };
  for (const Case& c : cases) {
    Sandbox sb;
    // A null pointer leaves the file out, while an empty string creates a file of no bytes; the
    // two give different messages.
    if (c.contents) sb.write("PROG.BAS", c.contents);
    RunResult r = sb.run("korvatex", std::string("<F1><F10>") + c.typed + "<ENTER>");
    // Exit code 3 means that the script ran out while the program still waited for a key. These
    // scripts take no snapshot of their own, so last() is the screen at that moment.
    EXPECT_EQ(r.exitCode, 3) << c.what;
    ASSERT_FALSE(r.snapshots.empty()) << c.what;
    const Snapshot& s = r.last();
    EXPECT_TRUE(s.contains(c.shown)) << c.what;
    // Searching backwards from position 0 can match only at the start of the text. "What will
    // cross..." gives 0, so the file was taken; "No data in file..." gives npos, so it was
    // refused.
    bool refused = std::string(c.shown).rfind("What will", 0) != 0;
    if (refused) {
      // An empty line, the message, an empty line and the prompt again.
      EXPECT_EQ(s.line(s.row), kSourcePrompt) << c.what;
      EXPECT_EQ(s.line(s.row - 1), "") << c.what;
      EXPECT_EQ(s.line(s.row - 2), c.shown) << c.what;
      EXPECT_EQ(s.line(s.row - 3), "") << c.what;
    }
  }
}

// A program that is there but may not be read is not reported as missing.
TEST(SourceDialogueEndToEnd, AnUnreadableProgramHasItsOwnMessage) {
  Sandbox sb;
  // The mode set below leaves the owner write permission alone, so the file is found but opening
  // it for reading fails. A superuser would not be stopped by the mode, so the test depends on the
  // run being subject to permissions.
  sb.obeyFilePermissions();
  sb.write("PROG.BAS", "10 END\r\n");
  ::chmod(sb.path("PROG.BAS").c_str(), 0200);
  RunResult r = sb.run("korvatex", "<F1><F10>prog<ENTER>");
  ASSERT_FALSE(r.snapshots.empty());
  const Snapshot& s = r.last();
  EXPECT_EQ(s.line(s.row - 2), "Path/file access error.  File  PROG.BAS  cannot be read");
  EXPECT_EQ(s.line(s.row), kSourcePrompt);
}

TEST(SourceDialogueEndToEnd, HintOnTheStatusLine) {
  Sandbox sb;
  RunResult r = sb.run("korvatex", "<F1><F10>");
  ASSERT_FALSE(r.snapshots.empty());
  // The escaped bytes are three characters of three bytes each in UTF-8; the snapshot gives the
  // graphic characters of the screen in that encoding, not as single PC codes.
  EXPECT_EQ(r.last().line(25),
            std::string(21, ' ') +
                "(F10 & \xe2\x97\x84\xe2\x94\x80\xe2\x94\x98 KEYS TO RETURN TO MAIN MENU)");
}

// A slash or backslash begins the options, as in prog/n, so the name ends there:
// "../../etc/passwd" is looked up as ".." and no path separator is left in it. Names without a dot
// get .BAS added, names with one do not, and * and ? are taken as ordinary characters rather than
// as a pattern.
TEST(SourceDialogueEndToEnd, NamesNeverReachTheFileSystemAsPaths) {
  struct Case {
    const char* typed;
    const char* shown;
  };
  const Case cases[] = {
      {"..", "File  ..  is not on the disk"},
      {".", "File  .  is not on the disk"},
      {"../../etc/passwd", "File  ..  is not on the disk"},
      {"..\\x", "File  ..  is not on the disk"},
      {"sub", "Path/file access error.  File  SUB.BAS  cannot be read"},
      {"a\x7f", ".BAS  is not on the disk"},
      {"a*?", "File  A*?.BAS  is not on the disk"},
  };
  for (const Case& c : cases) {
    Sandbox sb;
    // Typing "sub" leads to SUB.BAS, which exists but is a directory. That is why its message
    // speaks of access and not of a missing file.
    sb.makeDir("SUB.BAS");
    // Taken after the directory is made, so that any difference at the end comes from the run
    // itself.
    std::set<std::string> before = filesIn(sb);
    RunResult r = sb.run("korvatex", std::string("<F1><F10>") + c.typed + "<ENTER>");
    EXPECT_EQ(r.exitCode, 3) << c.typed;
    ASSERT_FALSE(r.snapshots.empty()) << c.typed;
    EXPECT_TRUE(r.last().contains(c.shown)) << c.typed;
    EXPECT_EQ(r.last().line(r.last().row), kSourcePrompt) << c.typed;
    EXPECT_EQ(filesIn(sb), before) << c.typed;
  }
}

TEST(XrefNameEndToEnd, SameNameAsTheSourceIsRefused) {
  Sandbox sb;
  std::string b = sb.makeDir("b");
  // The temporary stream is destroyed at the end of this statement, which closes the file before
  // the analyser opens it.
  std::ofstream(b + "/PROG.BAS") << "10 A=1\r\n20 GOTO 10\r\n\x1a";
  // The suggested name keeps the drive of the program, B:PROG.REF, but a name typed without a
  // drive goes to the default drive. So b:prog.bas is the source again in another letter case and
  // is refused, while PROG.BAS is a file in the sandbox itself and is accepted.
  RunResult r = sb.run("korvatex", "<F1><F10>b:prog<ENTER>b:prog.bas<ENTER><SNAP>PROG.BAS<ENTER>",
                       {"--drive", "B=" + b});
  ASSERT_GE(r.snapshots.size(), 2u);
  const Snapshot& refused = r.snapshots[0];
  EXPECT_TRUE(refused.contains("What will cross reference file name be? [B:PROG.REF] b:prog.bas"));
  EXPECT_TRUE(
      refused.contains("BASIC program file and cross reference file must have different names"));
  EXPECT_EQ(refused.line(refused.row), "What will cross reference file name be? [B:PROG.REF]");
  // PROG.BAS on the default drive is another file: processing writes it.
  EXPECT_EQ(sb.read("PROG.BAS").substr(0, 30), kHeader);
  EXPECT_EQ(sb.read("PROG.BAS").substr(30, 10), "03-07-1986");
  // The source on drive B must still hold its original bytes after the file of the same name was
  // written on the default drive.
  EXPECT_EQ(sb.read("b/PROG.BAS"), "10 A=1\r\n20 GOTO 10\r\n\x1a");
  EXPECT_TRUE(r.last().contains(kMenuTitle));
}

// Another spelling of the program's own file: a drive mapped to the
// current directory, or a link to the program. The program is never
// offered for replacement.
TEST(XrefNameEndToEnd, TheSourceFileUnderAnotherNameIsRefused) {
  struct Case {
    const char* typed;
    bool link;  // LINK.BAS is a link to PROG.BAS
  };
  const Case cases[] = {{"C:PROG.BAS", false}, {"c:prog.bas", false}, {"LINK.BAS", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Sandbox sb;
    const std::string program = "10 A=1\r\n20 GOTO 10\r\n\x1a";
    sb.write("PROG.BAS", program);
    // A relative link target is resolved from the directory of the link, so this points to the
    // program in the same sandbox.
    if (c.link) std::filesystem::create_symlink("PROG.BAS", sb.path("LINK.BAS"));
    // Drive C is mapped to the sandbox, which is also the current directory, so C:PROG.BAS and
    // PROG.BAS are one file. The N is there to expose a wrong course: at the replacement question
    // it would mean "replace" and destroy the program, whereas at the repeated name prompt it is
    // just a typed letter. The final comparison of the contents relies on this.
    RunResult r =
        sb.run("korvatex", std::string("<F1><F10>prog<ENTER>") + c.typed + "<ENTER><SNAP>N<SNAP>",
               {"--drive", "C=" + sb.dir()});
    ASSERT_GE(r.snapshots.size(), 1u);
    const Snapshot& refused = r.snapshots[0];
    EXPECT_TRUE(
        refused.contains("BASIC program file and cross reference file must have different names"));
    EXPECT_FALSE(refused.contains("already exists on the disk"));
    EXPECT_EQ(refused.line(refused.row), "What will cross reference file name be? [PROG.REF]");
    EXPECT_EQ(sb.read("PROG.BAS"), program);
  }
}

// A PC character typed into a name (132, a-umlaut) names the file in
// UTF-8; a file named with the raw byte is found for the report.
TEST(XrefNameEndToEnd, PcCharactersInNamesAreUtf8OnTheFileSystem) {
  Sandbox sb;
  sb.write("PROG.BAS", "10 A=1\r\n20 GOTO 10\r\n\x1a");
  // The x becomes X, but code 132 keeps its small form, which is C3 A4 in UTF-8. The last F10
  // comes at a menu with nothing selected and so ends the program, hence exit code 0 instead of 3.
  RunResult r = sb.run("korvatex", "<F1><F10>prog<ENTER>x\x84<ENTER><F10>");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(sb.read("X\xC3\xA4.REF").substr(0, 30), kHeader);
  EXPECT_FALSE(sb.exists("X\x84.REF"));
  // Renaming leaves only the raw-byte name on the disk, so the report below can succeed only if
  // the lookup also tries that spelling.
  std::rename(sb.path("X\xC3\xA4.REF").c_str(), sb.path("X\x84.REF").c_str());
  RunResult report = sb.run("korvatex", "<F3><F10>x\x84<ENTER><SNAP>");
  // The report title may be on any of the screens, so they are all searched, and none of them may
  // show the missing-file message.
  bool reported = false;
  for (const Snapshot& s : report.snapshots) {
    EXPECT_FALSE(s.contains("is not on the disk"));
    reported = reported || s.contains("C R O S S   R E F E R E N C E");
  }
  EXPECT_TRUE(reported);
}

TEST(XrefNameEndToEnd, ExistingFileYesAsksAgainNoReplacesIt) {
  Sandbox sb;
  sb.write("PROG.BAS", "10 A=1\r\n20 GOTO 10\r\n\x1a");
  sb.write("PROG.REF", "old contents");
  // Y asks for the name again, and Enter then takes the suggested PROG.REF a second time, which
  // brings the same question back. N declines a different name and thereby lets the old file be
  // replaced. The second snapshot therefore holds the name prompt twice.
  RunResult r = sb.run("korvatex", "<F1><F10>prog<ENTER><ENTER><SNAP>Y<ENTER><SNAP>N");
  ASSERT_GE(r.snapshots.size(), 3u);
  const Snapshot& question = r.snapshots[0];
  EXPECT_TRUE(question.contains("File  PROG.REF  already exists on the disk and will be"));
  EXPECT_TRUE(question.contains("     replaced by the cross reference file"));
  EXPECT_EQ(question.line(question.row), "Do you want to select a different file name (Y/N)?");
  EXPECT_EQ(occurrences(r.snapshots[1], "What will cross reference file name be? [PROG.REF]"), 2);
  EXPECT_EQ(sb.read("PROG.REF").substr(0, 40), kHeader + "03-07-1986");
  EXPECT_TRUE(r.last().contains(kMenuTitle));
}

TEST(AbandonEndToEnd, F10ThenEnterAtAPromptReturnsToTheMenu) {
  Sandbox sb;
  sb.write("PROG.BAS", "10 END\r\n");
  // F10 is pressed in the middle of the name and more letters follow; the Enter after them returns
  // to the menu instead of looking for PROG.BAS, which does exist and would have been accepted.
  RunResult r = sb.run("korvatex", "<F1><F10>pr<F10>og<ENTER><ATTRS>");
  ASSERT_FALSE(r.snapshots.empty());
  const Snapshot& s = r.snapshots[0];
  EXPECT_TRUE(s.contains(kMenuTitle));
  // Row 11 is the menu line of F1. A selection that survived would make the next F10 start
  // processing again.
  EXPECT_EQ(s.attr(11, 12), 0x17);  // F1 no longer selected
  EXPECT_FALSE(sb.exists("PROG.REF"));
}

// An abandoned run leaves either an empty file or one whose first record still says that it is
// incomplete, and F3 must tell the two apart. The case is chosen by how far processing gets before
// F10.
TEST(AbandonEndToEnd, F10DuringProcessingLeavesFilesThatF3Refuses) {
  struct Case {
    const char* what;
    int work;
    const char* refusal;
  };
  // Two looks at the keyboard per line: the first F10 comes before the
  // first flush of a program that takes two batches, the second after it.
  const Case cases[] = {
      {"before the first flush", 20, "No data in file  PROG.REF"},
      {"after the first flush", 3600, "Cross reference file  PROG.REF  is not a complete file"},
  };
  for (const Case& c : cases) {
    Sandbox sb;
    sb.write("PROG.BAS", program(2000));
    // The script goes on in the same session: the first snapshot must already be the menu, and F3
    // then reads the file that the abandoned run left.
    RunResult r = sb.run("korvatex", "<F1><F10>prog<ENTER><ENTER><WORK " + std::to_string(c.work) +
                                         "><F10><SNAP><F3><F10>prog<ENTER>");
    ASSERT_GE(r.snapshots.size(), 2u) << c.what;
    EXPECT_TRUE(r.snapshots[0].contains(kMenuTitle)) << c.what;
    EXPECT_FALSE(r.snapshots[0].contains("Error")) << c.what;
    EXPECT_TRUE(r.last().contains(c.refusal)) << c.what;
    EXPECT_EQ(r.last().line(r.last().row), "What is cross reference file name? [.REF]") << c.what;
  }
}

TEST(ErrorEndToEnd, GeneralErrorIsLeftOnlyWithF10) {
  Sandbox sb;
  sb.write("PROG.BAS", "10 END\r\n");
  sb.makeDir("PROG.REF");  // a directory cannot be a cross-reference file
  // Space, Enter, y, n and F1 are answers elsewhere in the program; here the first snapshot, taken
  // after all of them, must still show the error. Only the F10 that follows brings the menu.
  RunResult r =
      sb.run("korvatex", "<F1><F10>prog<ENTER><ENTER><SPACE><ENTER>yn<F1><SNAP><F10><SNAP>");
  ASSERT_GE(r.snapshots.size(), 2u);
  const Snapshot& wait = r.snapshots[0];
  EXPECT_TRUE(wait.contains("has occurred.  See the BASIC manual for explanation."));
  EXPECT_EQ(wait.line(25), "                      (F10 KEY TO RETURN TO MAIN MENU)");
  EXPECT_FALSE(wait.contains(kMenuTitle));
  EXPECT_TRUE(r.snapshots[1].contains(kMenuTitle));
}

TEST(ErrorEndToEnd, DriveNotReadyPromptsRetriesAndLeavesWithF10) {
  Sandbox sb;
  const std::string message =
      "Disk not ready.  Insert disk and/or close door; press space bar to continue";
  // No drive Q is mapped for this run, so each attempt fails in the same way. The x must do
  // nothing and the space must retry: had both retried, the second snapshot would show the message
  // three times, not twice.
  RunResult r = sb.run("korvatex", "<F1><F10>q:prog<ENTER><SNAP>x<SPACE><SNAP><F10><SNAP>");
  ASSERT_GE(r.snapshots.size(), 3u);
  EXPECT_EQ(occurrences(r.snapshots[0], message), 1);
  EXPECT_EQ(r.snapshots[0].line(r.snapshots[0].row - 1), message);
  EXPECT_EQ(r.snapshots[0].line(r.snapshots[0].row - 2), "");
  EXPECT_EQ(occurrences(r.snapshots[1], message), 2);  // the retry failed again
  EXPECT_TRUE(r.snapshots[2].contains(kMenuTitle));
}

TEST(XrefFileEndToEnd, F3RefusesFilesThatAreNoCompleteCrossReference) {
  struct Case {
    const char* what;
    std::string contents;
    std::string shown;
  };
  // The incomplete file is one record of 128 bytes: 30 of heading, XX where the date would begin,
  // and 96 blanks. Since an empty string already stands for an empty file, "-" marks the case
  // where no file is written.
  const Case cases[] = {
      {"not a cross-reference file", "10 REM\r\n", "File  PROG.REF  is not a cross reference file"},
      {"short first line", "Quillmark Systems\r\n",
       "File  PROG.REF  is not a cross reference file"},
      {"incomplete", kHeader + "XX" + std::string(96, ' '),
       "Cross reference file  PROG.REF  is not a complete file"},
      {"empty", "", "No data in file  PROG.REF"},
      {"missing", "-", "File  PROG.REF  is not on the disk"},
  };
  for (const Case& c : cases) {
    Sandbox sb;
    if (c.contents != "-") sb.write("PROG.REF", c.contents);
    // The Enter before the name is an empty answer, which only repeats the prompt, so each refusal
    // is also checked after a repeated question.
    RunResult r = sb.run("korvatex", "<F3><F10><ENTER>prog<ENTER>");
    EXPECT_EQ(r.exitCode, 3) << c.what;
    ASSERT_FALSE(r.snapshots.empty()) << c.what;
    const Snapshot& s = r.last();
    EXPECT_EQ(s.line(s.row - 2), c.shown) << c.what;
    EXPECT_EQ(s.line(s.row), "What is cross reference file name? [.REF]") << c.what;
    // A refused file must not get as far as the hand-off: nothing is written for the lister.
    EXPECT_FALSE(sb.exists("KO$VATEX.101")) << c.what;
  }
}

TEST(HandOffEndToEnd, ReportAloneWritesTheFourLines) {
  Sandbox sb;
  StandInLister lister(sb);
  sb.write("PROG.REF", kHeader + "03-07-198610:11:12PROG.BAS      ");
  EXPECT_EQ(lister.run("<F3><F10>prog<ENTER>", "--printer out.prn"), 0);
  // In the second line the third number stands for F3, as the second does for F2 and the fourth
  // for F4 in the tests below. No program was named in this run, so the third line is all zeros
  // and the source name, time and date are empty.
  EXPECT_EQ(sb.read("seen-KO$VATEX.101"), kMagicLine +
                                              "0,0,1,0,0,0,0,0,0,1\r\n"
                                              "0,0,0,0,0,0,0,0\r\n"
                                              "\"\",\"PROG.REF\",\"\",\"\"\r\n\x1a");
  std::string args = sb.read("seen-args");
  EXPECT_NE(args.find("--headless\n"), std::string::npos) << args;
  EXPECT_NE(args.find("out.prn\n"), std::string::npos) << args;
}

TEST(HandOffEndToEnd, ProcessedProgramWithOptionsForThePrinterReport) {
  Sandbox sb;
  StandInLister lister(sb);
  sb.write("PROG.BAS", "10 A=1\r\n20 GOTO 10\r\n\x1a");
  EXPECT_EQ(lister.run("<F1><F4><F10>prog/n<ENTER><ENTER>"), 0);
  // F1 was selected too, yet its number is 0, because processing is already done when the lister
  // starts. The third line begins with 2, the level when none is typed, and the N option shows in
  // the next field. Time and date are filled in because this run made the cross-reference file,
  // whose heading holds the same values in the opposite order.
  EXPECT_EQ(sb.read("seen-KO$VATEX.101"),
            kMagicLine +
                "0,0,0,1,0,0,0,0,0,1\r\n"
                "2,6,0,0,0,0,0,0\r\n"
                "\"PROG.BAS\",\"PROG.REF\",\"10:11:12\",\"03-07-1986\"\r\n\x1a");
  EXPECT_EQ(sb.read("PROG.REF").substr(0, 48), kHeader + "03-07-198610:11:12");
}

TEST(HandOffEndToEnd, ListingChoicesCarryTheSourceName) {
  struct Case {
    const char* what;
    const char* script;
    const char* lines;  // lines 2 to 4
  };
  // In prog/s3 one slash introduces two options: the 3 replaces the usual level 2 at the start of
  // the third line, and the S fills the third field. The S of a report name fills the fifth field
  // instead, as the test of taken numbers shows, so options of the two prompts are kept apart. The
  // /i of the second case fills the last field.
  const Case cases[] = {
      {"listing alone", "<F2><F10>prog/s3<ENTER>",
       "0,1,0,0,0,0,0,0,0,1\r\n3,0,6,0,0,0,0,0\r\n\"PROG.BAS\",\"\",\"\",\"\"\r\n"},
      {"listing and report", "<F2><F3><F10>prog<ENTER>prog/i<ENTER>",
       "0,1,1,0,0,0,0,0,0,1\r\n2,0,0,0,0,0,0,6\r\n\"PROG.BAS\",\"PROG.REF\",\"\",\"\"\r\n"},
  };
  for (const Case& c : cases) {
    Sandbox sb;
    StandInLister lister(sb);
    sb.write("PROG.BAS", "10 END\r\n\x1a");
    sb.write("PROG.REF", kHeader + "03-07-198610:11:12PROG.BAS      ");
    EXPECT_EQ(lister.run(c.script), 0) << c.what;
    EXPECT_EQ(sb.read("seen-KO$VATEX.101"), kMagicLine + c.lines + "\x1a") << c.what;
  }
}

TEST(HandOffEndToEnd, NumbersTakenByOtherFilesAreSkippedAndLeftAlone) {
  Sandbox sb;
  StandInLister lister(sb);
  sb.write("KO$VATEX.101", "somebody's notes\r\n");
  sb.write("KO$VATEX.102", "10 REM\r\n");
  sb.write("PROG.REF", kHeader + "03-07-198610:11:12PROG.BAS      ");
  EXPECT_EQ(lister.run("<F3><F10>prog/s<ENTER>"), 0);
  EXPECT_EQ(sb.read("KO$VATEX.101"), "somebody's notes\r\n");
  EXPECT_EQ(sb.read("KO$VATEX.102"), "10 REM\r\n");
  EXPECT_EQ(sb.read("seen-KO$VATEX.103"), kMagicLine +
                                              "0,0,1,0,0,0,0,0,0,1\r\n"
                                              "0,0,0,0,6,0,0,0\r\n"
                                              "\"\",\"PROG.REF\",\"\",\"\"\r\n\x1a");
}

TEST(HandOffEndToEnd, TypicalRunEndsInTheListersReport) {
  Sandbox sb;
  sb.write("PROG.BAS", "10 A=1\r\n20 GOTO 10\r\n\x1a");
  RunResult r = sb.run("korvatex", "<F1><F3><F10>prog<ENTER><ENTER>");
  EXPECT_EQ(r.exitCode, 3);
  EXPECT_EQ(sb.read("PROG.REF").substr(0, 40), kHeader + "03-07-1986");
  // The lister has read and deleted the hand-off file.
  EXPECT_FALSE(sb.exists("KO$VATEX.101"));
  ASSERT_FALSE(r.snapshots.empty());
  EXPECT_TRUE(r.last().contains("PROG.BAS"));
}

TEST(XrefNameEndToEnd, OnlyYAndNAnswerInEitherCase) {
  Sandbox sb;
  sb.write("PROG.BAS", textFile({"10 A=1"}));
  sb.write("PROG.REF", "old contents");
  const std::string question = "Do you want to select a different file name (Y/N)?";
  // The letter x, the digit, Enter, the space and F1 all come while the question is open, and
  // Enter in particular must not count as a yes. The small y then returns to the name prompt,
  // Enter takes the suggested name again, and the small n lets processing replace the old file.
  RunResult r = sb.run(
      "korvatex", "<F1><F10>prog<ENTER><ENTER>x1<ENTER><SPACE><F1><SNAP>y<SNAP><ENTER><SNAP>n");
  ASSERT_GE(r.snapshots.size(), 4u);
  const Snapshot& asked = r.snapshots[0];
  // The other keys are ignored and nothing is echoed after the question.
  EXPECT_EQ(asked.line(asked.row), question);
  EXPECT_EQ(occurrences(asked, question), 1);
  const Snapshot& again = r.snapshots[1];
  EXPECT_EQ(again.line(again.row), "What will cross reference file name be? [PROG.REF]");
  const Snapshot& askedAgain = r.snapshots[2];
  EXPECT_EQ(askedAgain.line(askedAgain.row), question);
  EXPECT_TRUE(isMainMenu(r.last()));
  EXPECT_EQ(sb.read("PROG.REF").substr(0, 30), "Quillmark Systems VKT Utility ");
}

TEST(DialogueEndToEnd, AnEmptyAnswerAsksAgain) {
  struct Case {
    const char* script;
    const char* prompt;
  };
  const Case cases[] = {
      {"<F1><F10><ENTER><ENTER>", "What is BASIC program file name? [.BAS]"},
      {"<F2><F10><ENTER>", "What is BASIC program file name? [.BAS]"},
      {"<F3><F10><ENTER><ENTER>", "What is cross reference file name? [.REF]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    Sandbox sb;
    RunResult r = sb.run("korvatex", c.script);
    EXPECT_EQ(r.exitCode, 3);
    ASSERT_FALSE(r.snapshots.empty());
    const Snapshot& s = r.last();
    // The first prompt appears before any Enter, and each empty answer adds another: two Enters
    // leave three prompts on the screen, separated by empty lines.
    int enters = occurrences(std::string(c.script), "<ENTER>");
    EXPECT_EQ(occurrences(s, c.prompt), enters + 1);
    EXPECT_EQ(s.line(s.row), c.prompt);
    EXPECT_EQ(s.line(s.row - 1), "");
    EXPECT_EQ(s.line(s.row - 2), c.prompt);
  }
}

TEST(ErrorEndToEnd, ACrossReferenceNameOnADriveThatIsNotReady) {
  const std::string message =
      "Disk not ready.  Insert disk and/or close door; press space bar to continue";
  // The two scripts reach the same recovery from different steps, so both places that touch the
  // drive are covered. For the first one the program has to exist, or the question about the
  // cross-reference name would never come.
  const char* scripts[] = {
      "<F1><F10>prog<ENTER>q:x<ENTER>",  // the test whether it exists
      "<F3><F10>q:prog<ENTER>",          // the test of its header
  };
  for (const char* script : scripts) {
    SCOPED_TRACE(script);
    Sandbox sb;
    sb.write("PROG.BAS", textFile({"10 A=1"}));
    RunResult r = sb.run("korvatex", std::string(script) + "<SNAP>x<SPACE><SNAP><F10><SNAP>");
    EXPECT_EQ(r.exitCode, 3);
    ASSERT_GE(r.snapshots.size(), 3u);
    EXPECT_EQ(occurrences(r.snapshots[0], message), 1);
    EXPECT_EQ(occurrences(r.snapshots[1], message), 2);  // the retry failed again
    EXPECT_TRUE(isMainMenu(r.snapshots[2]));
    // Leaving with F10 drops the whole request, so the lister is not started and no hand-off file
    // may remain.
    EXPECT_FALSE(sb.exists("KO$VATEX.101"));
  }
}

}  // namespace
}  // namespace korva::test
