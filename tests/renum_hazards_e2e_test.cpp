// renum's warnings through the real korvatex: every reference the
// interpreter's RENUM leaves pointing at the old lines, with its place;
// --check, --strict and -q; and the corpus programs where they stand.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/harness.h"

namespace korva::test {
namespace {

// One hazard of each kind: a key definition (as a game's F2 key that
// jumps back into the program, KEY 2,"GOTO 60"), CHAIN MERGE's line, a
// command built in a string, a number compared with ERL the interpreter
// stores as a constant; `ERL = 50` is a line number and is renumbered.
const std::string kHazards =
    "10 KEY 2,\"GOTO 60\"\r\n"
    "20 ON ERROR GOTO 100\r\n"
    "30 CHAIN MERGE \"OVL\",60,ALL\r\n"
    "40 A$=\"RUN 60\"\r\n"
    "50 ERROR 5\r\n"
    "60 END\r\n"
    "100 IF 50 = ERL THEN RESUME 60\r\n"
    "110 IF ERL = 50 THEN RESUME NEXT\r\n";

const std::string kRenumbered =
    "100 KEY 2,\"GOTO 60\"\r\n"
    "110 ON ERROR GOTO 160\r\n"
    "120 CHAIN MERGE \"OVL\",60,ALL\r\n"
    "130 A$=\"RUN 60\"\r\n"
    "140 ERROR 5\r\n"
    "150 END\r\n"
    "160 IF 50 = ERL THEN RESUME 150\r\n"
    "170 IF ERL = 140 THEN RESUME NEXT\r\n";

const std::string kWarnings =
    "HAZ.BAS:1:16: warning: line 60 inside a string is not renumbered (now 150)\n"
    "HAZ.BAS:3:22: warning: CHAIN MERGE line 60 is not renumbered (now 150)\n"
    "HAZ.BAS:4:12: warning: line 60 inside a string is not renumbered (now 150)\n"
    "HAZ.BAS:7:8: warning: the number 50 in an ERL expression is not renumbered (line 50 is "
    "now 140)\n";

struct HazardCase {
  const char* name;
  std::vector<std::string> args;
  int status;
  std::string err;
  std::string out;
  std::string left;  // HAZ.BAS afterwards
};

class RenumHazardTest : public testing::TestWithParam<HazardCase> {};

TEST_P(RenumHazardTest, WarnedWithTheirPlaces) {
  const HazardCase& c = GetParam();
  Sandbox box;
  box.write("HAZ.BAS", kHazards);
  CommandResult r = box.command(c.args);
  EXPECT_EQ(r.exitCode, c.status);
  EXPECT_EQ(r.err, c.err);
  EXPECT_EQ(r.out, c.out);
  EXPECT_EQ(box.read("HAZ.BAS"), c.left);
  EXPECT_FALSE(box.exists("HAZ.BAS~") && c.left == kHazards);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RenumHazardTest,
    testing::Values(
        HazardCase{"WarnedAndRenumbered",
                   {"renum", "--new", "100", "HAZ.BAS"},
                   0,
                   kWarnings,
                   kRenumbered,
                   kHazards},
        HazardCase{"QuietLeavesThemOut",
                   {"renum", "-q", "--new", "100", "HAZ.BAS"},
                   0,
                   "",
                   kRenumbered,
                   kHazards},
        HazardCase{"StrictRefuses",
                   {"renum", "--strict", "--in-place", "--new", "100", "HAZ.BAS"},
                   1,
                   kWarnings + "korvatex: HAZ.BAS: not renumbered: 4 warnings, and --strict\n",
                   "",
                   kHazards},
        HazardCase{"CheckTellsAndWritesNothing",
                   {"renum", "--check", "--new", "100", "HAZ.BAS"},
                   0,
                   kWarnings,
                   "10 -> 100\n20 -> 110\n30 -> 120\n40 -> 130\n50 -> 140\n60 -> 150\n"
                   "100 -> 160\n110 -> 170\n",
                   kHazards},
        HazardCase{"StrictCheckFails",
                   {"renum", "--check", "--strict", "-q", "--new", "100", "HAZ.BAS"},
                   1,
                   "korvatex: HAZ.BAS: not renumbered: 4 warnings, and --strict\n",
                   "",
                   kHazards},
        HazardCase{"ALineThatKeepsItsNumberIsNoHazard",
                   {"renum", "--old", "100", "--new", "100", "HAZ.BAS"},
                   0,
                   "HAZ.BAS: nothing renumbered: the lines have these numbers already\n",
                   kHazards,
                   kHazards}),
    [](const auto& info) { return std::string(info.param.name); });

std::string corpusProgram(const std::string& name) {
  std::ifstream in(corpusDir() + "/" + name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The new number `--check` gives the line `old` ("OLD -> NEW" lines).
std::string newNumberIn(const std::string& mapping, const std::string& old) {
  size_t at = ("\n" + mapping).find("\n" + old + " -> ");
  if (at == std::string::npos) return "?";
  size_t from = at + old.size() + 4;
  return mapping.substr(from, mapping.find('\n', from) - from);
}

// IBMMUSIC.BAS merges its parts with CHAIN MERGE S$,1780,ALL and starts
// another program with CHAIN "SAMPLES",1000: both numbers stay as written.
TEST(RenumHazardCorpus, TheChainsOfTheMusicProgram) {
  if (!corpusAvailable()) GTEST_SKIP() << "the corpus folder " << corpusDir() << " is absent";
  Sandbox box;
  box.write("IBMMUSIC.BAS", corpusProgram("IBMMUSIC.BAS"));
  CommandResult r = box.command({"renum", "--check", "IBMMUSIC.BAS"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.err, "IBMMUSIC.BAS:105:43: warning: CHAIN MERGE line 1780 is not renumbered (now " +
                       newNumberIn(r.out, "1780") +
                       ")\n"
                       "IBMMUSIC.BAS:114:45: warning: CHAIN line 1000 is not renumbered (now " +
                       newNumberIn(r.out, "1000") + ")\n");
  CommandResult strict = box.command({"renum", "--strict", "-o", "NEW.BAS", "IBMMUSIC.BAS"});
  EXPECT_EQ(strict.exitCode, 1);
  EXPECT_FALSE(box.exists("NEW.BAS"));
}

}  // namespace
}  // namespace korva::test
