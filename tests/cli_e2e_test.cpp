// The command line through the real korvatex: process, report and list
// give the same bytes as the menu's F1, F4 and F2 for the same programs and
// options; exit statuses and messages for the failures; no file of the
// target's name lost or half-written; the same results for any -j.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "bench/generated_program.h"
#include "tests/harness.h"

namespace korva::test {
namespace {

namespace fs = std::filesystem;

// Runs the commands in sandboxes and compares what they leave with what the menu's key scripts or
// a print run give for the same program. The comparisons hold only while both sides see the same
// time, so the commands get this fixed clock, which has to agree with the one the interactive runs
// use. Later groups check that failures keep an older target, that pipes are written and not
// replaced, and that progress, signals and parallel jobs leave the expected output and no
// temporary files. The tests share only constants and helpers; each makes its own sandboxes.
const std::string kClock = "03-07-1986 10:11:12";
// The printed output may begin with these two bytes, which the commands do not write; paper()
// takes them off before the comparison.
const std::string kPrinterCheck = "\xff\r";

// A file that cannot be opened gives an empty string and no error, so the tests make sure of the
// corpus before they call this.
std::string readCorpus(const std::string& name) {
  std::ifstream in(corpusDir() + "/" + name, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The printer's bytes without the check bytes at the start, if any.
std::string paper(const std::string& printed) {
  return printed.compare(0, kPrinterCheck.size(), kPrinterCheck) == 0
             ? printed.substr(kPrinterCheck.size())
             : printed;
}

// Drops a CR only when a LF follows it, so a CR standing alone stays: "A\r\nB\rC" becomes
// "A\nB\rC".
std::string withLineFeeds(const std::string& crlf) {
  std::string lf;
  for (size_t i = 0; i < crlf.size(); ++i) {
    if (crlf[i] == '\r' && i + 1 < crlf.size() && crlf[i + 1] == '\n') continue;
    lf += crlf[i];
  }
  return lf;
}

// Files of the sandbox that a run left behind under a temporary name.
std::vector<std::string> temporaryFiles(const Sandbox& sb) {
  // The search goes into subfolders as well, and knows temporary files only by the ending .tmp. If
  // the commands named them otherwise, the tests for leftovers would pass unseen, and the
  // interrupt tests would report that none appeared.
  std::vector<std::string> found;
  for (const auto& e : fs::recursive_directory_iterator(sb.dir())) {
    if (e.path().extension() == ".tmp") found.push_back(e.path().filename().string());
  }
  return found;
}

std::string handOff(const std::string& selections, const std::string& options,
                    const std::string& sourceName, const std::string& xrefName) {
  // The hand-off has a fixed order: a marker line, the selections, the options, then four quoted
  // names and 1Ah. The caller passes "" for a name its job does not use, so that the others keep
  // their places.
  return "\"Quillmark Systems VKT TEMPFILE\"\r\n" + selections + "\r\n" + options + "\r\n\"" +
         sourceName + "\",\"" + xrefName + "\",\"\",\"\"\r\n\x1a";
}

// This has to be a macro: GTEST_SKIP returns from the function it stands in, so inside a helper
// function it would leave only the helper and the test would run on.
#define SKIP_WITHOUT_CORPUS() \
  if (!corpusAvailable()) GTEST_SKIP() << "no corpus at " << corpusDir() << " (../shared is absent)"

// --- process: the same bytes as F1 ---

struct ProcessCase {
  const char* program;
  const char* suffix;  // typed after the name in the F1 dialogue
  // The same choices in the command's spelling: /1 in the dialogue is --level 1 here, and /N is
  // --unnumbered. Suffix and options must be changed together.
  std::vector<std::string> options;
};

TEST(CommandProcess, SameBytesAsTheMenusProcessing) {
  SKIP_WITHOUT_CORPUS();
  const ProcessCase cases[] = {
      {"DIAMOND.BAS", "", {}},
      {"MSANT.BAS", "", {}},
      {"MSANT.BAS", "/1", {"--level", "1"}},
      {"ROUTINES.BAS", "/3", {"--level", "3"}},
      {"ST.BAS", "/N", {"--unnumbered"}},
      {"SCISUBV1.BAS", "", {}},
      {"DRAWPCXC.BAS", "/1", {"--level", "1"}},
  };
  for (const ProcessCase& c : cases) {
    Sandbox sb;
    sb.write("PROG.BAS", readCorpus(c.program));
    // The name is typed in small letters without an extension; the dialogue still has to find
    // PROG.BAS and write PROG.REF.
    std::string script = std::string("<F1><F10>prog") + c.suffix + "<ENTER><ENTER><SPACE>";
    sb.run("korvatex", script);
    // The command writes to CMD.REF, so the menu's PROG.REF stays beside it for the comparison.
    std::vector<std::string> args{"process", "--clock", kClock, "-o", "CMD.REF"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.push_back("PROG.BAS");
    CommandResult r = sb.command(args);
    EXPECT_EQ(r.exitCode, 0) << c.program << c.suffix << ": " << r.err;
    ASSERT_TRUE(sb.exists("PROG.REF")) << c.program;
    // Compared inside EXPECT_TRUE, so a difference reports the program's name and does not print
    // two whole files.
    EXPECT_TRUE(sb.read("CMD.REF") == sb.read("PROG.REF")) << c.program << c.suffix;
  }
}

// A program of many batches: the cross-reference file is read back while
// it is written.
TEST(CommandProcess, SameBytesAsTheMenusProcessingOverManyBatches) {
  Sandbox sb;
  std::string program;
  // The program is generated, so this comparison also runs where there is no corpus.
  for (const std::string& line : bench::generatedProgram(15000)) program += line + "\r\n";
  sb.write("PROG.BAS", program);
  sb.run("korvatex", "<F1><F10>prog<ENTER><ENTER><SPACE>");
  CommandResult r = sb.command({"process", "--clock", kClock, "-o", "CMD.REF", "PROG.BAS"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  ASSERT_TRUE(sb.exists("PROG.REF"));
  EXPECT_TRUE(sb.read("CMD.REF") == sb.read("PROG.REF"));
}

// --- report and list: the printer's bytes of F4 and F2 ---

struct PrintedCase {
  const char* program;
  const char* xrefOptions;  // S, R, V, I of the hand-off: 1 leaves the section out
  // The letters of the sections set to 1 before: "1,0,0,0" goes with S and "0,1,0,1" with RI. The
  // small v shows that either case is accepted.
  const char* omit;
};

TEST(CommandReport, SameBytesAsThePrintedReport) {
  SKIP_WITHOUT_CORPUS();
  const PrintedCase cases[] = {
      {"DIAMOND.BAS", "0,0,0,0", ""},   {"MSANT.BAS", "0,0,0,0", ""},
      {"ROUTINES.BAS", "1,0,0,0", "S"}, {"DRAWPCXC.BAS", "0,1,0,1", "RI"},
      {"SCISUBV1.BAS", "0,0,1,0", "v"},
  };
  for (const PrintedCase& c : cases) {
    Sandbox sb;
    sb.write("PROG.BAS", readCorpus(c.program));
    // The print run below reads PROG.REF, so the program has to be processed first, with the same
    // clock.
    ASSERT_EQ(sb.command({"process", "--clock", kClock, "PROG.BAS"}).exitCode, 0) << c.program;
    // The eight options are four zeros and then the case's four, which fall on the sections of the
    // report. korvatx1 is started directly on this file, without going through the menu.
    sb.write("KO$VATEX.101", handOff("0,0,0,1,0,0,0,0,0,1", std::string("0,0,0,0,") + c.xrefOptions,
                                     "", "PROG.REF"));
    sb.run("korvatx1", "<SPACE><SPACE><F10>", {"--printer", sb.path("out.prn")});
    const std::string printed = paper(sb.read("out.prn"));
    // Without this, a print run that produced nothing would match an equally empty report.
    ASSERT_FALSE(printed.empty()) << c.program;
    // A report can start from the processed file or from the program itself, and both must give
    // the same bytes.
    for (const std::string input : {"PROG.REF", "PROG.BAS"}) {
      std::vector<std::string> args{"report", "--clock", kClock, "--omit", c.omit, input};
      CommandResult lf = sb.command(args);
      EXPECT_EQ(lf.exitCode, 0) << c.program << " " << input << ": " << lf.err;
      EXPECT_TRUE(lf.out == withLineFeeds(printed)) << c.program << " " << input;
      // By default the command ends its lines with LF; with --crlf it has to match the printer's
      // bytes exactly. The option comes after the input here, so options must be accepted in that
      // place too.
      args.push_back("--crlf");
      EXPECT_TRUE(sb.command(args).out == printed) << c.program << " " << input << " --crlf";
    }
    EXPECT_FALSE(sb.exists("PROG.ref"));
  }
}

TEST(CommandList, SameBytesAsThePrintedListing) {
  SKIP_WITHOUT_CORPUS();
  struct Case {
    const char* program;
    // These go into the second and third places of the hand-off's options; a 1 corresponds to
    // --numbered and to --plain.
    int n, s;
    std::vector<std::string> options;
  };
  const Case cases[] = {
      {"DIAMOND.BAS", 0, 0, {}},
      {"MSANT.BAS", 0, 0, {}},
      {"MSANT.BAS", 1, 0, {"--numbered"}},
      {"ROUTINES.BAS", 0, 1, {"--plain"}},
      {"DRAWPCXC.BAS", 1, 1, {"--numbered", "--plain"}},
  };
  for (const Case& c : cases) {
    Sandbox sb;
    sb.write("PROG.BAS", readCorpus(c.program));
    // A listing is made from the program itself, so the source name is filled in, the other name
    // stays empty and nothing is processed beforehand.
    sb.write("KO$VATEX.101",
             handOff("0,1,0,0,0,0,0,0,0,1",
                     "1," + std::to_string(c.n) + "," + std::to_string(c.s) + ",0,0,0,0,0",
                     "PROG.BAS", ""));
    sb.run("korvatx1", "<SPACE><SPACE><F10>", {"--printer", sb.path("out.prn")});
    const std::string printed = paper(sb.read("out.prn"));
    ASSERT_FALSE(printed.empty()) << c.program;
    std::vector<std::string> args{"list", "--clock", kClock};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.push_back("PROG.BAS");
    CommandResult lf = sb.command(args);
    EXPECT_EQ(lf.exitCode, 0) << c.program << ": " << lf.err;
    EXPECT_TRUE(lf.out == withLineFeeds(printed)) << c.program;
    args.push_back("--crlf");
    EXPECT_TRUE(sb.command(args).out == printed) << c.program << " --crlf";
  }
}

// MSANT.BAS's line 380 is longer than 255 characters: listed whole, it
// gives no statement 0.
TEST(CommandList, LongLineGivesNoInventedStatement) {
  SKIP_WITHOUT_CORPUS();
  Sandbox sb;
  sb.write("MSANT.BAS", readCorpus("MSANT.BAS"));
  CommandResult r = sb.command({"list", "--clock", kClock, "MSANT.BAS"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out.find("\n    0 "), std::string::npos);
}

// --- standard input, default names, the header's name ---

TEST(CommandProcess, DefaultNamesFollowTheInputsExtension) {
  struct Case {
    const char* input;
    const char* target;
  };
  // The new extension is in small letters only when the old one is entirely so: .bas gives .ref,
  // while .Bas, or no extension at all, gives .REF. The folder is kept, so sub/five.txt gives
  // sub/five.ref.
  const Case cases[] = {
      {"ONE.BAS", "ONE.REF"}, {"two.bas", "two.ref"},           {"Three.Bas", "Three.REF"},
      {"four", "four.REF"},   {"sub/five.txt", "sub/five.ref"},
  };
  Sandbox sb;
  sb.makeDir("sub");
  for (const Case& c : cases) {
    sb.write(c.input, "10 END\r\n");
    CommandResult r = sb.command({"process", "--clock", kClock, c.input});
    EXPECT_EQ(r.exitCode, 0) << c.input << ": " << r.err;
    EXPECT_TRUE(sb.exists(c.target)) << c.input << " should give " << c.target;
  }
}

TEST(CommandProcess, HeaderHoldsTheBaseNameCutAfter14) {
  Sandbox sb;
  sb.makeDir("a/long/way");
  sb.write("a/long/way/ABCDEFGHIJKLMNOPQ.BAS", "10 END\r\n");
  CommandResult r =
      sb.command({"process", "--clock", kClock, "-o", "X.REF", "a/long/way/ABCDEFGHIJKLMNOPQ.BAS"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  CommandResult report = sb.command({"report", "X.REF"});
  // The blank after N proves the cut: A to N are 14 letters, and a header with 15 would show O
  // there. The folders must not appear either.
  EXPECT_NE(report.out.find("BASIC Program file:  ABCDEFGHIJKLMN "), std::string::npos)
      << report.out.substr(0, 200);
}

TEST(CommandProcess, ClockComesFromTheOptionThenSourceDateEpoch) {
  Sandbox sb;
  sb.write("P.BAS", "10 END\r\n");
  // 520999872 seconds are 6030 days and 7872 seconds after the start of 1970, which is 6 July
  // 1986, 02:11:12 UTC; the header writes the month first. A time shifted to the local zone would
  // fail here.
  ASSERT_EQ(sb.command({"process", "P.BAS"}, {}, {"SOURCE_DATE_EPOCH=520999872"}).exitCode, 0);
  EXPECT_NE(sb.command({"report", "P.REF"}).out.find("07-06-1986  02:11:12"), std::string::npos);
  // The variable is still set in this run, so the result shows that --clock wins over it and not
  // merely that it works alone.
  ASSERT_EQ(sb.command({"process", "--clock", kClock, "P.BAS"}, {}, {"SOURCE_DATE_EPOCH=520999872"})
                .exitCode,
            0);
  EXPECT_NE(sb.command({"report", "P.REF"}).out.find("03-07-1986  10:11:12"), std::string::npos);
}

TEST(CommandList, ReadsStandardInput) {
  Sandbox sb;
  // The input has LF alone at its line ends, which must be accepted as well as CR LF.
  CommandResult r = sb.command({"list", "--clock", kClock, "--plain", "-"}, "10 PRINT 1\n20 END\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("\n10 PRINT 1\n20 END\n"), std::string::npos);
}

// --- diagnostics on standard error ---

TEST(CommandProcess, DiagnosticsNameTheFileAndLine) {
  Sandbox sb;
  sb.write("PROG.BAS", "10 A=1\r\n20 GOTO\r\n30 END\r\n");
  sb.write("STOP.BAS", "10 A=1\r\nPRINT X\r\n");
  // A GOTO without a target does not stop the run, so PROG.BAS counts as complete; a line without
  // a number does stop STOP.BAS. One stopped program is enough for status 1, though the other was
  // written.
  CommandResult r = sb.command({"process", "--clock", kClock, "-j", "1", "PROG.BAS", "STOP.BAS"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("STOP.BAS:2: error: DIRECT STATEMENT IN FILE\n"), std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("2 programs: 1 complete, 1 stopped, 0 unreadable\n"), std::string::npos);
}

// --- failures: status, message, and the target's file kept whole ---

struct FailureCase {
  const char* name;
  std::vector<std::string> args;
  int status;
  const char* message;  // part of standard error
};

TEST(CommandFailures, StatusMessageAndTheTargetKept) {
  const std::string kept = "an older file that must survive";
  // Status 1 stands for inputs or outputs that could not be handled, 2 for a wrong command line.
  // Several cases aim the output at an input, also spelled ./GOOD.BAS, so comparing the names as
  // text would not be enough to refuse them.
  const FailureCase cases[] = {
      {"missing file", {"process", "-o", "OUT.REF", "NONE.BAS"}, 1, "NONE.BAS: cannot open"},
      {"directory", {"process", "-o", "OUT.REF", "DIR"}, 1, "DIR: is a directory"},
      {"damaged tokenised program",
       {"process", "-o", "OUT.REF", "TOKEN.BAS"},
       1,
       "TOKEN.BAS: damaged tokenised program: byte"},
      {"stop", {"process", "-o", "OUT.REF", "STOP.BAS"}, 1, "STOP.BAS:2: error: DIRECT STATEMENT"},
      {"unwritable directory", {"process", "-o", "LOCKED/OUT.REF", "GOOD.BAS"}, 1, "cannot write"},
      {"damaged file", {"report", "-o", "OUT.REF", "DAMAGED.REF"}, 1, "cannot be reported"},
      {"directory as report input", {"report", "-o", "OUT.REF", "DIR.REF"}, 1, "DIR.REF: is not"},
      {"two programs, one file", {"process", "GOOD", "GOOD.BAS"}, 1, "is already written for GOOD"},
      {"bad option", {"process", "--level", "7", "-o", "OUT.REF", "GOOD.BAS"}, 2, "--level"},
      {"unknown option", {"list", "--wide", "-o", "OUT.REF", "GOOD.BAS"}, 2, "--wide"},
      {"same file", {"process", "-o", "./GOOD.BAS", "GOOD.BAS"}, 1, "would replace this input"},
      {"report over its program",
       {"report", "-o", "GOOD.BAS", "GOOD.BAS"},
       1,
       "GOOD.BAS: the output GOOD.BAS would replace this input; name another file with -o"},
      {"list over its program", {"list", "-o", "./GOOD.BAS", "GOOD.BAS"}, 1, "replace this input"},
      {"renum over its program, no backup",
       {"renum", "-o", "GOOD.BAS", "GOOD.BAS"},
       1,
       "would replace this input; renumber it where it is with --in-place"},
      {"detokenise over its program", {"detokenise", "-o", "GOOD.BAS", "GOOD.BAS"}, 1, "replace"},
      {"export over its program", {"export", "json", "-o", "GOOD.BAS", "GOOD.BAS"}, 1, "replace"},
      {"export beside, over a program",
       {"export", "html", "GOOD.BAS", "GOOD.html"},
       1,
       "GOOD.html: the output GOOD.html would replace this input"},
      {"process into a pipe", {"process", "-o", "PIPE", "GOOD.BAS"}, 1, "is not a regular file"},
      {"list of a tokenised program", {"list", "-o", "OUT.REF", "TOKEN.BAS"}, 1, "tokenised"},
  };
  // Each case gets the full set of files again, because the checks at the end look at all of them,
  // whichever the case is about.
  for (const FailureCase& c : cases) {
    Sandbox sb;
    sb.makeDir("DIR");
    sb.makeDir("DIR.REF");
    sb.write("GOOD", "10 END\r\n");
    // The folder loses its write permission only after OUT.REF is in it, so from then on no file
    // can be made beside it. The end of the loop gives the permission back.
    std::string locked = sb.makeDir("LOCKED");
    sb.write("LOCKED/OUT.REF", kept);
    ::chmod(locked.c_str(), 0555);
    sb.write("OUT.REF", kept);
    sb.write("GOOD.BAS", "10 END\r\n");
    sb.write("TOKEN.BAS", "\xff\x10\x12\x0a\x00\x90\x00\x00");
    sb.write("STOP.BAS", "10 A=1\r\nPRINT X\r\n");
    sb.write("DAMAGED.REF", std::string(128, '\x7f'));
    sb.write("GOOD.html", "10 END\r\n");
    ASSERT_EQ(::mkfifo(sb.path("PIPE").c_str(), 0600), 0);
    std::vector<std::string> args = c.args;
    // The superuser writes into any directory: a directory of the kernel
    // stands in for the locked one.
    if (::geteuid() == 0)
      std::replace(args.begin(), args.end(), std::string("LOCKED/OUT.REF"),
                   std::string("/proc/OUT.REF"));
    CommandResult r = sb.command(args);
    EXPECT_EQ(r.exitCode, c.status) << c.name << ": " << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.name << ": " << r.err;
    EXPECT_EQ(sb.read("OUT.REF"), kept) << c.name;
    EXPECT_EQ(sb.read("LOCKED/OUT.REF"), kept) << c.name;
    EXPECT_EQ(sb.read("GOOD.BAS"), "10 END\r\n") << c.name;
    EXPECT_EQ(sb.read("GOOD.html"), "10 END\r\n") << c.name;
    EXPECT_FALSE(sb.exists("GOOD.BAS~")) << c.name;
    // The pipe must still be a pipe: a finished file renamed over it would have taken its place.
    EXPECT_TRUE(fs::is_fifo(sb.path("PIPE"))) << c.name;
    EXPECT_TRUE(temporaryFiles(sb).empty()) << c.name;
    ::chmod(locked.c_str(), 0755);
  }
}

TEST(CommandFailures, UsageErrorIsOneLineThenTheUsage) {
  Sandbox sb;
  // X.BAS does not exist, yet the status is 2 and not 1: the bad number of jobs is refused before
  // any input is opened.
  CommandResult r = sb.command({"process", "--jobs", "0", "X.BAS"});
  EXPECT_EQ(r.exitCode, 2);
  ASSERT_NE(r.err.find('\n'), std::string::npos);
  EXPECT_EQ(r.err.rfind("korvatex: ", 0), 0u) << r.err;
  EXPECT_NE(r.err.find("Usage: korvatex process"), std::string::npos) << r.err;
  EXPECT_TRUE(r.out.empty());
}

TEST(CommandHelp, ProgramAndEveryCommandHaveHelpAndAVersion) {
  Sandbox sb;
  CommandResult version = sb.command({"--version"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_NE(version.out.find("korvatex "), std::string::npos);
  EXPECT_NE(version.out.find("MIT"), std::string::npos);
  for (const std::string command : {"process", "report", "list"}) {
    CommandResult help = sb.command({command, "--help"});
    EXPECT_EQ(help.exitCode, 0) << command;
    EXPECT_NE(help.out.find("Usage: korvatex " + command), std::string::npos) << help.out;
    // The general help has to name each command too, not only the command's own page.
    EXPECT_NE(sb.command({"--help"}).out.find(command), std::string::npos) << command;
  }
}

// What each command's help says of its inputs, defaults and statuses.
TEST(CommandHelp, TextsSayWhatTheCommandsDo) {
  struct Case {
    const char* command;
    std::vector<std::string> says;
    // Texts that must be absent. For report and list this keeps out the closing words on the
    // status that do not apply to them, since they describe their own statuses.
    std::vector<std::string> saysNot;
  };
  const std::string epochDefault = "(default: SOURCE_DATE_EPOCH when set, else now)";
  const std::string programFooter = "every input was handled";
  const Case cases[] = {
      {"process", {"tokenised or protected", epochDefault, "Exit status: 0 all processed"}, {}},
      {"report",
       {"tokenised or protected", epochDefault, "Exit status: 0 reported", "FILE.REF|PROG.BAS|-"},
       {programFooter}},
      {"list",
       {"tokenised or protected", epochDefault, "Exit status: 0 listed", "PROG.BAS|-"},
       {programFooter, "default: now"}},
      {"export", {"tokenised or protected", "- for standard input"}, {"saved as text\n"}},
      {"check", {"tokenised or protected", "- for standard input"}, {"saved as text\n"}},
      {"renum", {"PROG.BAS|-", "not with --in-place", "Exit status: 0 renumbered"}, {}},
      {"detokenise", {"PROG.BAS|-", "Exit status: 0 written"}, {}},
  };
  Sandbox sb;
  for (const Case& c : cases) {
    CommandResult help = sb.command({c.command, "--help"});
    EXPECT_EQ(help.exitCode, 0) << c.command;
    for (const std::string& text : c.says)
      EXPECT_NE(help.out.find(text), std::string::npos) << c.command << " lacks " << text;
    for (const std::string& text : c.saysNot)
      EXPECT_EQ(help.out.find(text), std::string::npos) << c.command << " says " << text;
  }
}

// --- an output that is a device or a pipe is written, not replaced ---

TEST(CommandOutput, PipeNamedWithOIsWrittenNotReplaced) {
  struct Case {
    std::vector<std::string> args;
    const char* written;  // part of what the pipe receives
  };
  const Case cases[] = {
      {{"list", "--plain", "-o", "PIPE", "P.BAS"}, "10 GOTO 10\n"},
      {{"report", "-o", "PIPE", "P.BAS"}, "BASIC Program file:  P.BAS"},
      {{"renum", "--new", "100", "-o", "PIPE", "P.BAS"}, "100 GOTO 100\r\n"},
      {{"export", "tags", "-o", "PIPE", "P.BAS"}, "P.BAS\t"},
      {{"detokenise", "-o", "PIPE", "T.BAS"}, "\x1a"},
  };
  for (const Case& c : cases) {
    Sandbox sb;
    sb.write("P.BAS", "10 GOTO 10\r\n");
    // The length is given because a plain literal would end at its first zero byte. This is a
    // tokenised program with no lines, and the test looks for the end mark 1Ah in what is written.
    sb.write("T.BAS", std::string("\xff\x00\x00", 3));
    ASSERT_EQ(::mkfifo(sb.path("PIPE").c_str(), 0600), 0);
    // Held open for reading first, so that the command's open does not
    // wait; what it writes fits in the pipe.
    int reader = ::open(sb.path("PIPE").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    CommandResult r = sb.command(c.args);
    std::string got;
    char buffer[65536];
    // The command has ended by now, so once its bytes are taken the read gives 0 and the loop
    // stops. It cannot hang even if nothing was written, since a pipe without a writer reads as
    // ended.
    for (ssize_t n; (n = ::read(reader, buffer, sizeof buffer)) > 0;) got.append(buffer, size_t(n));
    ::close(reader);
    EXPECT_EQ(r.exitCode, 0) << c.args[0] << ": " << r.err;
    EXPECT_TRUE(fs::is_fifo(sb.path("PIPE"))) << c.args[0] << " replaced the pipe";
    EXPECT_NE(got.find(c.written), std::string::npos) << c.args[0] << ": " << got;
    EXPECT_TRUE(temporaryFiles(sb).empty()) << c.args[0];
  }
}

// --- a closed pipe ends quietly ---

TEST(CommandOutput, ClosedPipeEndsQuietly) {
  Sandbox sb;
  std::string program;
  for (int i = 1; i <= 3000; ++i)
    program += std::to_string(i * 10) + " PRINT " + std::to_string(i) + "\r\n";
  sb.write("BIG.BAS", program);
  // With pipefail the status in rc.txt is 0 only if korvatex itself ended with 0; had SIGPIPE
  // killed it, the shell would give 141, which is 128 + 13.
  std::string script = "set -o pipefail; '" + std::string(KORVATEX_BIN) +
                       "' list BIG.BAS 2>err.txt | head -1 >/dev/null; echo $? >rc.txt";
  CommandResult r = sb.command({"-c", script}, {}, {}, "/bin/bash");
  EXPECT_EQ(sb.read("rc.txt"), "0\n");
  EXPECT_EQ(sb.read("err.txt"), "");
}

// --- the progress line: only on a terminal, cleared at the end ---

// Runs korvatex in the sandbox with standard error on a pseudo-terminal;
// gives everything the terminal received. When `waitFor` is given, once
// the terminal has shown it, `then` is called (while korvatex runs on).
std::string runOnTerminal(const Sandbox& sb, const std::vector<std::string>& args,
                          const std::string& waitFor = {}, const std::function<void()>& then = {}) {
  int master = -1;
  pid_t pid = ::forkpty(&master, nullptr, nullptr, nullptr);
  if (pid == 0) {
    // The child leaves with _exit, so it neither flushes the buffers copied from the test nor runs
    // its exit handlers. 120 stands for a failed chdir and 122 for a failed exec.
    if (::chdir(sb.dir().c_str()) != 0) _exit(120);
    // forkpty puts all three standard streams on the terminal. Standard output is taken off again,
    // so what the terminal receives comes from standard error.
    int out = ::open("/dev/null", O_WRONLY);
    ::dup2(out, 1);
    ::setenv("KORVA_PROGRESS_DELAY", "0", 1);
    // The pointers lead into the strings of args, which stay alive until execv replaces the
    // process. The alarm set below outlasts execv, so a korvatex that hangs is ended after 60
    // seconds.
    std::vector<char*> argv{const_cast<char*>(KORVATEX_BIN)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::alarm(60);
    ::execv(KORVATEX_BIN, argv.data());
    _exit(122);
  }
  std::string seen;
  // With an empty waitFor the callback is never used, which matters because calling an empty
  // std::function throws. Whoever gives waitFor must give then as well.
  bool waiting = !waitFor.empty();
  char buffer[4096];
  // The loop ends when korvatex has closed the terminal: on Linux the read then fails instead of
  // giving 0, and the condition covers both.
  for (ssize_t n; (n = ::read(master, buffer, sizeof buffer)) > 0;) {
    seen.append(buffer, size_t(n));
    // Searched in everything seen so far, because the text may be split between two reads. The
    // flag is cleared before the call, so the callback runs once.
    if (waiting && seen.find(waitFor) != std::string::npos) {
      waiting = false;
      then();
    }
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ::close(master);
  return seen;
}

TEST(CommandProgress, DrawnOnATerminalAndClearedBeforeTheSummary) {
  Sandbox sb;
  // One job makes the order certain: A.BAS is finished and counted before B.BAS is waited for, so
  // the line must say 1/3.
  std::vector<std::string> args{"process", "-j", "1", "A.BAS", "B.BAS", "C.BAS"};
  sb.write("A.BAS", "10 GOTO 10\r\n");
  sb.write("C.BAS", "10 GOTO 10\r\n");
  // B.BAS is a pipe that gives its program only once "1/3 " was drawn: the
  // line is drawn while a program is waited for, however long the first
  // one's commit took.
  ASSERT_EQ(::mkfifo(sb.path("B.BAS").c_str(), 0600), 0);
  const std::string erase = "\r\x1b[K";
  // Opening the pipe for writing waits until korvatex has it open for reading, and closing it at
  // the end of the statement gives korvatex the end of the program.
  std::string terminal = runOnTerminal(
      sb, args, erase + "1/3 ", [&] { std::ofstream(sb.path("B.BAS")) << "10 GOTO 10\r\n"; });
  EXPECT_NE(terminal.find(erase + "1/3 "), std::string::npos) << terminal;
  EXPECT_NE(terminal.find(erase + "3 programs: 3 complete"), std::string::npos) << terminal;
  // Standard error on a file: no progress line at all.
  fs::remove(sb.path("B.BAS"));
  // An ordinary file takes the pipe's place, since nobody would write into the pipe during the
  // second run. The delay is 0 again, so the missing progress line is due to the terminal alone
  // and not to a run that was too short.
  sb.write("B.BAS", "10 GOTO 10\r\n");
  CommandResult r = sb.command(args, {}, {"KORVA_PROGRESS_DELAY=0"});
  EXPECT_EQ(r.err, "3 programs: 3 complete, 0 stopped, 0 unreadable\n");
}

// --- an interrupted run leaves no temporary file ---

// What interruptWhileWriting gives when no temporary file appeared.
constexpr int kNoTemporaryFile = -1000;

// Starts korvatex in the sandbox reading a pipe that stays open, waits
// until its temporary file exists, then sends the signal.
int interruptWhileWriting(const Sandbox& sb, const std::vector<std::string>& args, int signal,
                          const std::string& firstBytes = "10 A=1\n20 GOTO 10\n") {
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) return -1;
  pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(sb.dir().c_str()) != 0) _exit(120);
    ::dup2(pipeEnds[0], 0);
    ::close(pipeEnds[1]);
    int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::dup2(null, 2);
    std::vector<char*> argv{const_cast<char*>(KORVATEX_BIN)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::alarm(60);
    ::execv(KORVATEX_BIN, argv.data());
    _exit(122);
  }
  ::close(pipeEnds[0]);
  // The parent keeps its writing end open until the child has ended. Closed earlier, it would give
  // the child an end of file, and the command could finish its output before the signal came.
  if (::write(pipeEnds[1], firstBytes.data(), firstBytes.size()) < 0) return -1;
  // Waiting for a state, not for a time: the temporary file is made
  // before the first line is analysed, and the program then waits on the
  // pipe for the rest.
  for (int wait = 0; temporaryFiles(sb).empty() && wait < 30000; ++wait) ::usleep(1000);
  // The wait above also ends after 30000 rounds of a millisecond, about half a minute, so the
  // state is looked at once more. The signal is sent in either case, or waitpid could wait on a
  // child still reading.
  bool appeared = !temporaryFiles(sb).empty();
  ::kill(pid, signal);
  int status = 0;
  ::waitpid(pid, &status, 0);
  ::close(pipeEnds[1]);
  if (!appeared) return kNoTemporaryFile;
  // A signal's number comes back positive and an exit status negative: death by SIGINT gives 2, an
  // exit with status 1 gives -1. A command that cleans up and then exits normally would therefore
  // fail the test; it has to die of the signal it got. -1000 lies outside both ranges.
  return WIFSIGNALED(status) ? WTERMSIG(status) : -WEXITSTATUS(status);
}

TEST(CommandInterrupted, LeavesTheTargetAndNoTemporaryFile) {
  struct Case {
    std::vector<std::string> args;
    std::string firstBytes;  // of the program, whose rest never comes
  };
  const std::string text = "10 A=1\n20 GOTO 10\n";
  // detokenise alone gets a different beginning, with FFh first as in a tokenised program, because
  // it does not work on text.
  const Case cases[] = {
      {{"process", "-o", "OUT.REF", "-"}, text},
      {{"list", "-o", "OUT.REF", "-"}, text},
      {{"export", "json", "-o", "OUT.REF", "-"}, text},
      {{"export", "html", "-o", "OUT.REF", "-"}, text},
      {{"renum", "-o", "OUT.REF", "-"}, text},
      {{"detokenise", "-o", "OUT.REF", "-"}, "\xff\x10\x12"},
  };
  for (const Case& c : cases) {
    const std::vector<std::string>& args = c.args;
    // Each command is interrupted by each of the three signals in a new sandbox, so a leftover can
    // only come from that one run.
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
      Sandbox sb;
      sb.write("OUT.REF", "kept");
      EXPECT_EQ(interruptWhileWriting(sb, args, signal, c.firstBytes), signal) << args[0];
      EXPECT_EQ(sb.read("OUT.REF"), "kept") << args[0];
      EXPECT_TRUE(temporaryFiles(sb).empty()) << args[0];
    }
  }
}

// The README's headless example ends at the menu with F10, status 0.
TEST(ReadmeExample, HeadlessRunEndsCleanly) {
  Sandbox sb;
  sb.write("PROG.BAS", "10 PRINT \"HI\"\r\n20 GOTO 10\r\n");
  RunResult r = sb.run("korvatex", "<F1><F3><F10>prog<ENTER><ENTER><SPACE><SPACE><F10>");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_TRUE(sb.exists("PROG.REF"));
}

// --- many programs at once ---

TEST(CommandProcess, SameFilesAndMessagesForAnyNumberOfJobs) {
  SKIP_WITHOUT_CORPUS();
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(corpusDir())) {
    if (e.path().extension() == ".BAS") names.push_back(e.path().filename().string());
  }
  // A folder is read in no fixed order; sorting gives both runs the same arguments in the same
  // order, without which their messages could not be compared.
  std::sort(names.begin(), names.end());
  auto runWith = [&](const std::string& jobs, Sandbox& sb) {
    // Some corpus programs hold lines without a number.
    std::vector<std::string> args{"process", "--unnumbered", "--clock", kClock, "-j", jobs};
    for (const std::string& n : names) {
      sb.write(n, readCorpus(n));
      args.push_back(n);
    }
    // 65530 is above the highest line number, 65529, so this program stops even though
    // --unnumbered is given. MISSING.BAS is named but never written, to have one unreadable input.
    sb.write("STOPS.BAS", "10 A=1\r\n65530 END\r\n");
    args.push_back("STOPS.BAS");
    args.push_back("MISSING.BAS");
    return sb.command(args);
  };
  Sandbox one, eight;
  // The run on eight jobs replaces files that exist, the other writes new ones.
  for (const std::string& n : names) eight.write(n.substr(0, n.size() - 4) + ".REF", "stale");
  CommandResult a = runWith("1", one);
  CommandResult b = runWith("8", eight);
  EXPECT_TRUE(temporaryFiles(one).empty());
  EXPECT_TRUE(temporaryFiles(eight).empty());
  EXPECT_EQ(a.exitCode, 1);
  EXPECT_EQ(b.exitCode, a.exitCode);
  // The messages must be equal in their order too, so eight jobs may not report in the order in
  // which they happen to finish.
  EXPECT_EQ(a.err, b.err);
  // The 2 stands for STOPS.BAS and MISSING.BAS: with 10 corpus programs the line reads 12
  // programs, 10 complete, 1 stopped, 1 unreadable.
  EXPECT_NE(a.err.find(std::to_string(names.size() + 2) + " programs: " +
                       std::to_string(names.size()) + " complete, 1 stopped, 1 unreadable\n"),
            std::string::npos)
      << a.err;
  for (const std::string& n : names) {
    std::string ref = n.substr(0, n.size() - 4) + ".REF";
    ASSERT_TRUE(one.exists(ref)) << ref;
    // The first sandbox never held a stale file, so equal bytes also prove that each old file in
    // the second was fully replaced.
    EXPECT_TRUE(one.read(ref) == eight.read(ref)) << ref;
  }
  EXPECT_FALSE(one.exists("STOPS.REF"));
}

}  // namespace
}  // namespace korva::test
