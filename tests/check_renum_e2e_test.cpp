// The check and renum commands through the real korvatex.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>

#include "tests/harness.h"

namespace korva::test {
namespace {

// Each test here writes small BASIC programs into a sandbox of its own, runs a command line on
// them and compares exit status, both output streams and the files left behind with literal text.
// This helper cuts its argument string into words, so the strings it gets hold plain options and
// file names with no blanks inside. The check tests fix findings, summaries and statuses; the
// renum tests fix the renumbered bytes, the backup with ~ and the refusals. Since many messages
// are compared whole, rewording one in a command means changing it here too. The closed pipe test
// goes past the helper, because it needs a shell.
CommandResult korvatex(const Sandbox& box, const std::string& args) {
  return box.command(words(args));
}

TEST(CheckE2eTest, FindingsOnStandardOutputWithSummaryAndTotal) {
  Sandbox box;
  box.write("BAD.BAS", "10 goto 50\r\n20 PRINT\r\n20 END\r\n");
  box.write("GOOD.BAS", "10 GOSUB 30\r\n20 END\r\n30 RETURN\r\n");
  CommandResult r = korvatex(box, "check BAD.BAS GOOD.BAS");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out,
            "BAD.BAS:1:9: error: line 50 is not defined (referred to in 10) [undefined-line]\n"
            "BAD.BAS:3:1: error: line 20 is defined again (first at 2:1); only this one is kept "
            "[duplicate-line]\n"
            "BAD.BAS:3:1: warning: line 20 is never run: no jump reaches 20 and the line before "
            "does not run on into it [unreachable]\n"
            "BAD.BAS: 2 errors, 1 warning, 0 notes\n"
            "GOOD.BAS: 0 errors, 0 warnings, 0 notes\n"
            "2 programs: 2 errors, 1 warning, 0 notes\n");
  EXPECT_EQ(r.err, "");
  // An unknown check name is a usage error. Standard output stays empty although GOOD.BAS is
  // named, so no summary may be printed before the options are accepted.
  CommandResult unknown = korvatex(box, "check --disable nothing GOOD.BAS");
  EXPECT_EQ(unknown.exitCode, 2);
  EXPECT_EQ(unknown.out, "");
  EXPECT_NE(unknown.err.find("unknown check 'nothing'"), std::string::npos);
}

// The exit status as linters have it: 0 nothing at or above the failing
// level, 1 findings at or above it, 2 usage or a program not checked.
TEST(CheckE2eTest, ExitStatuses) {
  Sandbox box;
  box.write("ERROR.BAS", "10 GOTO 50\r\n");
  box.write("WARN.BAS", "10 END\r\n20 PRINT\r\n");
  box.write("NOTE.BAS", "10 X = 1\r\n20 END\r\n");
  box.write("GOOD.BAS", "10 GOSUB 30\r\n20 END\r\n30 RETURN\r\n");
  box.write("STOPS.BAS", "10 END\r\nPRINT\r\n");
  struct Case {
    const char* args;
    int status;
  };
  // The cases come in contrasts. WARN.BAS passes until --fail-on warning lowers the level;
  // NOTE.BAS passes even with --fail-on note until used-once is enabled, so that check is off by
  // default. A program that cannot be checked outranks findings: ERROR.BAS alone gives 1, with
  // STOPS.BAS beside it 2.
  const Case cases[] = {
      {"check ERROR.BAS", 1},
      {"check WARN.BAS", 0},
      {"check --fail-on warning WARN.BAS", 1},
      {"check --fail-on warning ERROR.BAS", 1},
      {"check --enable used-once NOTE.BAS", 0},
      {"check --enable used-once --fail-on note NOTE.BAS", 1},
      {"check --fail-on note NOTE.BAS", 0},
      {"check --enable all --fail-on note NOTE.BAS", 1},
      {"check --disable all ERROR.BAS", 0},
      {"check --fail-on note GOOD.BAS", 0},
      {"check MISSING.BAS GOOD.BAS", 2},
      {"check ERROR.BAS STOPS.BAS", 2},
      {"check --fail-on fatal GOOD.BAS", 2},
      {"check --format xml GOOD.BAS", 2},
      {"check", 2},
      {"check --explain unreachable", 0},
      {"check --explain nothing", 2},
      {"check --format json ERROR.BAS", 1},
      {"check --format sarif WARN.BAS", 0},
  };
  for (const Case& c : cases) {
    CommandResult r = korvatex(box, c.args);
    EXPECT_EQ(r.exitCode, c.status) << c.args << "\n" << r.out << r.err;
  }
  // The missing program does not keep the next one from being checked, and it still counts in the
  // total: 2 programs, 1 of them not checked.
  CommandResult missing = korvatex(box, "check MISSING.BAS GOOD.BAS");
  EXPECT_EQ(missing.out,
            "GOOD.BAS: 0 errors, 0 warnings, 0 notes\n"
            "2 programs (1 not checked): 0 errors, 0 warnings, 0 notes\n");
  EXPECT_NE(missing.err.find("korvatex: MISSING.BAS: cannot open"), std::string::npos);
  CommandResult stops = korvatex(box, "check STOPS.BAS");
  EXPECT_EQ(stops.out, "");
  EXPECT_EQ(stops.err,
            "STOPS.BAS:2: error: line 2 has no line number (try --unnumbered)\nSTOPS.BAS: not "
            "checked\n");
}

TEST(CheckE2eTest, ExplainShowsTheHelpWithAWrongAndARightExample) {
  Sandbox box;
  CommandResult r = korvatex(box, "check --explain gosub-no-return");
  // rfind with position 0 can match only at the very start, so this tests how the text begins.
  EXPECT_EQ(r.out.rfind("gosub-no-return (warning): A GOSUB target from which no RETURN", 0), 0u)
      << r.out;
  EXPECT_NE(r.out.find("\nWrong:\n    10 GOSUB 100\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\nRight:\n    10 GOSUB 100\n"), std::string::npos) << r.out;
  CommandResult help = korvatex(box, "check --help");
  EXPECT_NE(help.out.find("unreachable (warning): Lines that no jump reaches"), std::string::npos);
}

TEST(CheckE2eTest, BlankLinesAndLinesWithoutNumbers) {
  Sandbox box;
  box.write("BLANK.BAS", "10 RUNSW%=0\r\n\r\n20 GOSUB 40: END\r\n40 ENDPTR=1: RETURN\r\n");
  CommandResult blank = korvatex(box, "check BLANK.BAS");
  EXPECT_EQ(blank.exitCode, 0);
  EXPECT_EQ(blank.out,
            "BLANK.BAS:2: note: line 2 is blank; it is skipped, as LOAD skips it\n"
            "BLANK.BAS: 0 errors, 0 warnings, 0 notes\n");
  CommandResult quiet = korvatex(box, "check -q BLANK.BAS");
  EXPECT_EQ(quiet.exitCode, 0);
  EXPECT_EQ(quiet.out, "BLANK.BAS: 0 errors, 0 warnings, 0 notes\n") << "-q leaves the note out";
  box.write("LOOSE.BAS", "10 PRINT\r\nPRINT \"MORE\"\r\n20 END\r\n");
  CommandResult loose = korvatex(box, "check LOOSE.BAS");
  EXPECT_EQ(loose.exitCode, 2);
  EXPECT_EQ(loose.err,
            "LOOSE.BAS:2: error: line 2 has no line number (try --unnumbered)\n"
            "LOOSE.BAS: not checked\n");
  CommandResult read = korvatex(box, "check --unnumbered LOOSE.BAS");
  EXPECT_EQ(read.exitCode, 0);
  EXPECT_EQ(read.out, "LOOSE.BAS: 0 errors, 0 warnings, 0 notes\n");
}

TEST(RenumE2eTest, StandardOutputFileAndInPlace) {
  Sandbox box;
  const std::string before = "100 goto 300 ' to 300\r\n200 GOSUB 1234\r\n300 END\r\n\x1a";
  box.write("P.BAS", before);
  CommandResult r = korvatex(box, "renum P.BAS");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "10 goto 30 ' to 300\r\n20 GOSUB 1234\r\n30 END\r\n\x1a");
  EXPECT_EQ(r.err, "P.BAS: Undefined line 1234 in 200\n");
  EXPECT_EQ(korvatex(box, "renum --new 1000 --old 200 --step 5 -o Q.BAS P.BAS").exitCode, 0);
  EXPECT_EQ(box.read("Q.BAS"), "100 goto 1005 ' to 300\r\n1000 GOSUB 1234\r\n1005 END\r\n\x1a");
  EXPECT_EQ(korvatex(box, "renum --in-place P.BAS").exitCode, 0);
  EXPECT_EQ(box.read("P.BAS"), "10 goto 30 ' to 300\r\n20 GOSUB 1234\r\n30 END\r\n\x1a");
  // The backup equals the first bytes only because the two runs before left P.BAS as it was.
  EXPECT_EQ(box.read("P.BAS~"), before);
  EXPECT_EQ(korvatex(box, "renum --in-place -o X.BAS P.BAS").exitCode, 2);
}

TEST(RenumE2eTest, NumbersAsTheInterpreterReadsThem) {
  Sandbox box;
  box.write("I.BAS", "5GOTO 100\r\n100 IF A THEN 5ELSE 1 00\r\n\r\n110 GOTO 70000\r\n");
  CommandResult r = korvatex(box, "renum --new 1000 I.BAS");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "1000GOTO 1010\r\n1010 IF A THEN 1000ELSE 1010\r\n\r\n1020 GOTO 70000\r\n");
  EXPECT_EQ(r.err, "I.BAS: Undefined line 7000 in 110\nI.BAS: Undefined line 0 in 110\n");
}

TEST(RenumE2eTest, InPlaceThroughALinkRenumbersTheProgramItLinksTo) {
  Sandbox box;
  box.write("REAL.BAS", "100 GOTO 100\r\n");
  ASSERT_EQ(std::system(("ln -s REAL.BAS '" + box.path("LINK.BAS") + "'").c_str()), 0);
  EXPECT_EQ(korvatex(box, "renum --in-place LINK.BAS").exitCode, 0);
  EXPECT_EQ(box.read("REAL.BAS"), "10 GOTO 10\r\n");
  EXPECT_EQ(box.read("REAL.BAS~"), "100 GOTO 100\r\n");
  EXPECT_EQ(std::system(("test -L '" + box.path("LINK.BAS") + "'").c_str()), 0);
}

TEST(RenumE2eTest, RefusalsWriteNothing) {
  Sandbox box;
  // From 65520 in steps of 10 the second line would become 65530, one above the highest number.
  // The default start below gives 20, so the old number 65529 is no obstacle.
  box.write("HIGH.BAS", "10 A\r\n65529 GOTO 10\r\n");
  CommandResult high = korvatex(box, "renum --new 65520 -o OUT.BAS HIGH.BAS");
  EXPECT_EQ(high.exitCode, 1);
  EXPECT_EQ(high.err,
            "korvatex: HIGH.BAS: not renumbered: line 65529 would get the number 65530, above "
            "65529\n");
  EXPECT_FALSE(box.exists("OUT.BAS"));
  CommandResult past = korvatex(box, "renum HIGH.BAS");
  EXPECT_EQ(past.exitCode, 0);
  EXPECT_EQ(past.out, "10 A\r\n20 GOTO 10\r\n");
  box.write("ORDER.BAS", "20 A\r\n10 B\r\n");
  CommandResult order = korvatex(box, "renum --in-place ORDER.BAS");
  EXPECT_EQ(order.exitCode, 1);
  EXPECT_EQ(order.err,
            "korvatex: ORDER.BAS: not renumbered: line 10 follows line 20; BASIC sorts it before "
            "that line; run check first, or give --sort to order the lines as the interpreter's "
            "LOAD does\n");
  EXPECT_EQ(box.read("ORDER.BAS"), "20 A\r\n10 B\r\n");
  EXPECT_FALSE(box.exists("ORDER.BAS~"));
  struct Saved {
    const char* name;
    std::string bytes;
    const char* form;
  };
  const Saved saved[] = {{"TOK.BAS", std::string("\xFF\x01\x02", 3), "tokenised"},
                         {"PROT.BAS", std::string("\xFE\x01\x02", 3), "protected"}};
  for (const Saved& p : saved) {
    box.write(p.name, p.bytes);
    CommandResult r = korvatex(box, std::string("renum --in-place ") + p.name);
    EXPECT_EQ(r.exitCode, 1) << p.name;
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(std::string("is a ") + p.form + " program"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("korvatex detokenise"), std::string::npos) << r.err;
    EXPECT_EQ(box.read(p.name), p.bytes);
  }
}

// A reader that stops early (`| head`) ends the command quietly, as for
// every command; the program is larger than the pipe holds.
TEST(RenumE2eTest, ClosedPipeEndsQuietly) {
  Sandbox box;
  std::string program;
  // Renumbered, the 5000 lines come to more than 80,000 bytes, against the 65,536 a Linux pipe
  // holds by default.
  for (int i = 1; i <= 5000; ++i)
    program += std::to_string(i) + " GOTO " + std::to_string(i) + "\r\n";
  box.write("BIG.BAS", program);
  // Without pipefail the status would be that of head alone and would hide how korvatex ended.
  std::string command = "cd '" + box.dir() + "' && set -o pipefail && '" + KORVATEX_BIN +
                        "' renum BIG.BAS 2>.stderr | head -c 1 >/dev/null";
  int raw = std::system(("bash -c \"" + command + "\"").c_str());
  EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 0);
  EXPECT_EQ(box.read(".stderr"), "");
}

}  // namespace
}  // namespace korva::test
