// What the commands do by convention, through the real programs: usage
// errors in one line, conflicting options, files that are no program,
// names in another case, the character set of the paper, -q, and the
// versions of both programs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "tests/harness.h"

namespace korva::test {
namespace {

// The bytes C9, CD and BB are box-drawing characters in the PC character set and all lie above 7F,
// so --charset=pc has to pass them through while --charset=utf-8 has to turn each into a longer
// sequence. GOTO 10 gives the cross-reference a line to refer to.
const std::string kKing = "10 PRINT \"\xC9\xCD\xBB\"\r\n20 GOTO 10\r\n";

// The rows below fill this by position, so a field added or moved here shifts the meaning of all
// of them.
struct ConventionCase {
  // Becomes the last part of the test's name, so it has to be unique and made of letters, digits
  // and underscores.
  const char* name;
  std::vector<std::string> args;
  // In the rows below, 2 goes with a wrong command line, 1 with a file that cannot be opened or is
  // no program, and 0 with success, even when a warning was printed.
  int status;
  std::string err;     // the whole of standard error
  std::string outHas;  // a part of standard output ("" for none at all)
  // Text that must be missing from standard output; "" skips the check.
  std::string outHasNot;
};

class ConventionTest : public testing::TestWithParam<ConventionCase> {};

// The sandbox holds KING.BAS (box drawing in a string), its KING.REF, a
// memory image IMG.BAS, a binary BIN.BAS and a program with a warning.
TEST_P(ConventionTest, StatusAndMessages) {
  const ConventionCase& c = GetParam();
  Sandbox box;
  box.write("KING.BAS", kKing);
  // Writes KING.REF, which the next line and several rows need, so a failure here ends the case at
  // once.
  ASSERT_EQ(box.command({"process", "-q", "KING.BAS"}).exitCode, 0);
  // The same bytes under another extension: report can only know them for a cross-reference by
  // looking at the content.
  box.write("KING.XRF", box.read("KING.REF"));
  // The length is given because the data holds zero bytes; built from the literal alone, the
  // string would end after FD, one byte instead of five.
  box.write("IMG.BAS", std::string("\xFD\x00\xB8\x00\x00", 5));
  // Seven bytes with the zero in fifth place; without the length only "10 A" would be written,
  // which holds no binary data.
  box.write("BIN.BAS", std::string("10 A\x00\r\n", 7));
  box.write("WARN.BAS", "10 COMMON A, PRINT\r\n20 END\r\n");
  CommandResult r = box.command(c.args);
  EXPECT_EQ(r.exitCode, c.status);
  EXPECT_EQ(r.err, c.err);
  // An empty outHas is a demand for silence, not a skipped check: failing commands must print
  // nothing here, and report with -o must leave standard output empty.
  if (c.outHas.empty()) {
    EXPECT_EQ(r.out, "");
  } else {
    EXPECT_NE(r.out.find(c.outHas), std::string::npos) << r.out;
  }
  // The guard is needed because find("") succeeds at position 0, so an empty text would fail every
  // row.
  if (!c.outHasNot.empty()) {
    EXPECT_EQ(r.out.find(c.outHasNot), std::string::npos);
  }
}

// The function at the end replaces gtest's numbers with the row names, as in
// Cases/ConventionTest.StatusAndMessages/ReportQuiet. Each row builds its own sandbox, so the
// W.RPT of one is not seen by another.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConventionTest,
    testing::Values(
        ConventionCase{"ConflictingOptionsNamedBoth",
                       {"renum", "--check", "--in-place", "KING.BAS"},
                       2,
                       "korvatex: --in-place excludes --check\n"
                       "Run 'korvatex renum --help' for the options of renum.\n",
                       "",
                       ""},
        ConventionCase{"UnknownOptionInOneLine",
                       {"report", "--frob", "KING.BAS"},
                       2,
                       "korvatex: The following argument was not expected: --frob\n"
                       "Run 'korvatex report --help' for the options of report.\n",
                       "",
                       ""},
        ConventionCase{"ListOfACrossReferenceFile",
                       {"list", "KING.REF"},
                       1,
                       "korvatex: KING.REF is not a BASIC program (it is a cross-reference file: "
                       "use report)\n",
                       "",
                       ""},
        ConventionCase{"ListOfAMemoryImage",
                       {"list", "IMG.BAS"},
                       1,
                       "korvatex: IMG.BAS is not a BASIC program (it is a memory image saved "
                       "with BSAVE)\n",
                       "",
                       ""},
        ConventionCase{"ReportOfACrossReferenceFileUnderAnotherName",
                       {"report", "--omit", "RVI", "KING.XRF"},
                       0,
                       "",
                       "Statement    Reference",
                       ""},
        ConventionCase{"ReportOfBinaryData",
                       {"report", "BIN.BAS"},
                       1,
                       "korvatex: BIN.BAS is not a BASIC program (it holds binary data)\n",
                       "",
                       ""},
        ConventionCase{"ANameInAnotherCase",
                       {"list", "king.bas"},
                       1,
                       "korvatex: king.bas: cannot open: No such file or directory; did you mean "
                       "KING.BAS?\n",
                       "",
                       ""},
        ConventionCase{"AnotherCaseForEveryCommand",
                       {"renum", "King.Bas"},
                       1,
                       "korvatex: King.Bas: cannot open: No such file or directory; did you mean "
                       "KING.BAS?\n",
                       "",
                       ""},
        ConventionCase{"PaperInUtf8",
                       {"list", "--charset=utf-8", "KING.BAS"},
                       0,
                       "",
                       "10 PRINT \"\u2554\u2550\u2557\"",
                       ""},
        ConventionCase{"PaperInThePcsBytes",
                       {"list", "--charset=pc", "KING.BAS"},
                       0,
                       "",
                       "10 PRINT \"\xC9\xCD\xBB\"",
                       ""},
        ConventionCase{"PaperOffATerminalInThePcsBytes",
                       {"list", "KING.BAS"},
                       0,
                       "",
                       "10 PRINT \"\xC9\xCD\xBB\"",
                       "\u2554"},
        ConventionCase{"ACharsetNotKnown",
                       {"report", "--charset=latin1", "KING.REF"},
                       2,
                       "korvatex: --charset: latin1 not in {utf-8,pc}\n"
                       "Run 'korvatex report --help' for the options of report.\n",
                       "",
                       ""},
        ConventionCase{"ReportWarnsUnlessQuiet",
                       {"report", "-o", "W.RPT", "WARN.BAS"},
                       0,
                       "WARN.BAS:1: warning: SYNTAX ERROR IN STATEMENT  10\n",
                       "",
                       ""},
        ConventionCase{"ReportQuiet", {"report", "-q", "-o", "W.RPT", "WARN.BAS"}, 0, "", "", ""},
        ConventionCase{"ExportQuiet",
                       {"export", "json", "-q", "WARN.BAS"},
                       0,
                       "",
                       "\"format\":\"korvatex-xref\"",
                       ""},
        ConventionCase{"VersionOfTheToolAndTheAnalysis",
                       {"--version"},
                       0,
                       "",
                       " (analysis version 1.05)\nLicence: MIT\n",
                       ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A first word that is no command is told with the commands, in one line.
TEST(ConventionUsage, AWordThatIsNoCommand) {
  // The sandbox stays empty, so KING.BAS does not exist: the message must be about the word, not
  // about the file.
  Sandbox box;
  CommandResult r = box.command({"frob", "KING.BAS"});
  EXPECT_EQ(r.exitCode, 2);
  // rfind with position 0 looks only at the start, so this tests a prefix.
  EXPECT_EQ(r.err.rfind("korvatex: frob is not a command; the commands are process, report, ", 0),
            0u)
      << r.err;
  // Two line ends: one for the message, one for the hint after it.
  EXPECT_EQ(occurrences(r.err, "\n"), 2) << r.err;
  EXPECT_NE(r.err.find(", renum, "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("\nRun 'korvatex --help' for the commands.\n"), std::string::npos) << r.err;
}

// A program given through a pipe by name (a shell's <(...)) is read once,
// by the command: looking at what kind of file it is reads none of it.
TEST(ConventionPipes, AProgramThroughANamedPipeIsReadWhole) {
  Sandbox box;
  for (const char* command : {"report", "list"}) {
    // The line passes two shells. The outer one sees it in double quotes and leaves the single
    // quotes and \r\n alone; bash then runs <(...), which a plain sh may not know, and printf
    // makes the line end. A double quote or dollar sign added here would be taken by the outer
    // shell.
    std::string line = std::string("cd '") + box.dir() + "' && '" + KORVATEX_BIN + "' " + command +
                       " --omit RVI <(printf '10 GOTO 10\\r\\n') >OUT 2>ERR";
    // list runs without the option; 11 is the length of " --omit RVI" with its leading space.
    if (std::string(command) == "list") line.replace(line.find(" --omit RVI"), 11, "");
    int raw = std::system(("bash -c \"" + line + "\"").c_str());
    EXPECT_EQ(raw, 0) << command << ": " << box.read("ERR");
    EXPECT_NE(box.read("OUT").find("10"), std::string::npos) << command;
  }
}

// The lister answers --help and --version without a terminal; its version
// names the same two versions as the analyser's, and the banner shows the
// analysis version.
TEST(ListerCommandLine, HelpAndVersion) {
  Sandbox box;
  CommandResult version = box.command({"--version"}, {}, {}, KORVATX1_BIN);
  EXPECT_EQ(version.exitCode, 0);
  std::string analyser = box.command({"--version"}).out;
  // Stops before substr(9), which throws on a shorter string; "korvatex " is nine characters.
  ASSERT_EQ(analyser.rfind("korvatex ", 0), 0u) << analyser;
  // Everything after the program's name must agree byte for byte, the licence line included.
  EXPECT_EQ(version.out, "korvatx1 " + analyser.substr(9));
  EXPECT_EQ(occurrences(version.out, "1.05"), 1) << version.out;
  CommandResult help = box.command({"--help"}, {}, {}, KORVATX1_BIN);
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("usage: korvatx1 "), std::string::npos) << help.out;
  EXPECT_NE(help.out.find("korvatex list"), std::string::npos) << help.out;
  RunResult banner = box.run("korvatex", "<SNAP>");
  // front() on an empty list is undefined, so the test ends here if no screen was captured.
  ASSERT_FALSE(banner.snapshots.empty());
  EXPECT_TRUE(banner.snapshots.front().contains("Version 1.05"));
}

}  // namespace
}  // namespace korva::test
