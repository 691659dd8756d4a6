// renum through the real korvatex: the backups of --in-place, --sort,
// --check, the checks of the number options and the requests that change
// nothing; each case a command line, its status, its messages and the
// files it leaves.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <utility>
#include <vector>

#include "tests/harness.h"

namespace korva::test {
namespace {

using Files = std::vector<std::pair<std::string, std::string>>;

const std::string kProgram = "100 GOTO 200\r\n200 END\r\n";
const std::string kRenumbered = "10 GOTO 20\r\n20 END\r\n";

struct RenumCase {
  const char* name;
  Files before;
  std::vector<std::string> args;
  int status;
  std::string err;  // the whole of standard error
  std::string out;  // the whole of standard output
  Files after;      // these files with these bytes
  std::vector<std::string> absent;
  std::string input = {};  // standard input
};

class RenumCommandTest : public testing::TestWithParam<RenumCase> {};

TEST_P(RenumCommandTest, StatusMessagesAndFiles) {
  const RenumCase& c = GetParam();
  Sandbox box;
  for (const auto& [name, bytes] : c.before) box.write(name, bytes);
  CommandResult r = box.command(c.args, c.input);
  EXPECT_EQ(r.exitCode, c.status);
  EXPECT_EQ(r.err, c.err);
  EXPECT_EQ(r.out, c.out);
  for (const auto& [name, bytes] : c.after) {
    EXPECT_TRUE(box.exists(name)) << name;
    if (box.exists(name)) {
      EXPECT_EQ(box.read(name), bytes) << name;
    }
  }
  for (const std::string& name : c.absent) EXPECT_FALSE(box.exists(name)) << name;
}

const char kUsageHint[] = "Run 'korvatex renum --help' for the options of renum.\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, RenumCommandTest,
    testing::Values(
        RenumCase{"InPlaceKeepsTheOldProgram",
                  {{"P.BAS", kProgram}},
                  {"renum", "--in-place", "P.BAS"},
                  0,
                  "P.BAS renumbered; the old program is kept as P.BAS~\n",
                  "",
                  {{"P.BAS", kRenumbered}, {"P.BAS~", kProgram}},
                  {}},
        RenumCase{"ABackupThatExistsIsNotReplaced",
                  {{"P.BAS", kProgram}, {"P.BAS~", "OLDER"}},
                  {"renum", "--in-place", "P.BAS"},
                  1,
                  "korvatex: P.BAS~ exists already and may be the only copy of an older program; "
                  "nothing was written (--backup=numbered keeps both, --force replaces it)\n",
                  "",
                  {{"P.BAS", kProgram}, {"P.BAS~", "OLDER"}},
                  {}},
        RenumCase{"NumberedBackupsCountOn",
                  {{"P.BAS", kProgram},
                   {"P.BAS~", "OLDER"},
                   {"P.BAS.~1~", "ONE"},
                   {"P.BAS.~7~", "SEVEN"}},
                  {"renum", "--in-place", "--backup=numbered", "P.BAS"},
                  0,
                  "P.BAS renumbered; the old program is kept as P.BAS.~8~\n",
                  "",
                  {{"P.BAS", kRenumbered}, {"P.BAS~", "OLDER"}, {"P.BAS.~8~", kProgram}},
                  {}},
        RenumCase{"ForceReplacesTheBackup",
                  {{"P.BAS", kProgram}, {"P.BAS~", "OLDER"}},
                  {"renum", "--in-place", "--force", "-q", "P.BAS"},
                  0,
                  "",
                  "",
                  {{"P.BAS", kRenumbered}, {"P.BAS~", kProgram}},
                  {}},
        RenumCase{"ForceNeedsInPlace",
                  {{"P.BAS", kProgram}},
                  {"renum", "--force", "P.BAS"},
                  2,
                  std::string("korvatex: --force requires --in-place\n") + kUsageHint,
                  "",
                  {{"P.BAS", kProgram}},
                  {"P.BAS~"}},
        RenumCase{"NothingToRenumberInPlaceMakesNoBackup",
                  {{"P.BAS", kRenumbered}},
                  {"renum", "--in-place", "P.BAS"},
                  0,
                  "P.BAS: nothing renumbered: the lines have these numbers already\n"
                  "P.BAS is left as it was; no backup was made\n",
                  "",
                  {{"P.BAS", kRenumbered}},
                  {"P.BAS~"}},
        RenumCase{"NoLineFromOld",
                  {{"P.BAS", kProgram}},
                  {"renum", "--old", "99999", "P.BAS"},
                  0,
                  "P.BAS: nothing renumbered: no line is numbered 99999 or above\n",
                  kProgram,
                  {},
                  {}},
        RenumCase{"OldBetweenLinesStartsAtTheNext",
                  {{"P.BAS", kProgram}},
                  {"renum", "--old", "150", "--new", "300", "P.BAS"},
                  0,
                  "P.BAS: no line is numbered 150; renumbered from line 200, the next\n",
                  "100 GOTO 300\r\n300 END\r\n",
                  {},
                  {}},
        RenumCase{"StepZeroIsAUsageError",
                  {{"P.BAS", kProgram}},
                  {"renum", "--step", "0", "P.BAS"},
                  2,
                  std::string("korvatex: --step: 0 is not a number from 1 to 65529\n") + kUsageHint,
                  "",
                  {},
                  {}},
        RenumCase{"AHugeNumberIsToldAsWritten",
                  {{"P.BAS", kProgram}},
                  {"renum", "--new", "99999999999999999999", "P.BAS"},
                  2,
                  std::string("korvatex: --new: 99999999999999999999 is not a number from 0 to "
                              "65529\n") +
                      kUsageHint,
                  "",
                  {},
                  {}},
        RenumCase{"OutOfOrderRefusedWithTheWayOut",
                  {{"P.BAS", "20 GOTO 10\r\n10 END\r\n"}},
                  {"renum", "--in-place", "P.BAS"},
                  1,
                  "korvatex: P.BAS: not renumbered: line 10 follows line 20; BASIC sorts it "
                  "before that line; run check first, or give --sort to order the lines as the "
                  "interpreter's LOAD does\n",
                  "",
                  {{"P.BAS", "20 GOTO 10\r\n10 END\r\n"}},
                  {"P.BAS~"}},
        RenumCase{"SortOrdersAsLoadDoes",
                  {{"P.BAS", "20 GOTO 10\r\n10 PRINT 1\r\n30 END\r\n10 GOTO 30\r\n\x1a"}},
                  {"renum", "--sort", "--new", "100", "P.BAS"},
                  0,
                  "P.BAS: --sort: 3 lines put in order, 1 replaced by a later line with the same "
                  "number\n",
                  "100 GOTO 120\r\n110 GOTO 100\r\n120 END\r\n\x1a",
                  {},
                  {}},
        RenumCase{"SortWithNothingToRenumber",
                  {{"P.BAS", "20 A\r\n10 B\r\n"}},
                  {"renum", "--sort", "--old", "99999", "P.BAS"},
                  0,
                  "P.BAS: --sort: 2 lines put in order\n",
                  "10 B\r\n20 A\r\n",
                  {},
                  {}},
        RenumCase{"CheckWritesNothing",
                  {{"P.BAS", kProgram}},
                  {"renum", "--check", "--new", "1000", "P.BAS"},
                  0,
                  "",
                  "100 -> 1000\n200 -> 1010\n",
                  {{"P.BAS", kProgram}},
                  {"P.BAS~"}},
        RenumCase{"TokenisedFromStandardInputAdvisesAPipe",
                  {},
                  {"renum", "-"},
                  1,
                  "korvatex: standard input holds a tokenised program; renum writes only programs "
                  "saved as text (convert it on the way: korvatex detokenise - | korvatex renum "
                  "-)\n",
                  "",
                  {},
                  {},
                  std::string("\xFF\x01\x02", 3)}),
    [](const auto& info) { return std::string(info.param.name); });

struct stat statOf(const Sandbox& box, const std::string& name) {
  struct stat st {};
  EXPECT_EQ(::stat(box.path(name).c_str(), &st), 0) << name;
  return st;
}

// The backup is the old file itself: its inode, date, mode and owner; the
// new program has the old one's mode and owner.
TEST(RenumInPlaceTest, TheBackupIsTheOldFileAndTheNewOneKeepsModeAndOwner) {
  Sandbox box;
  box.write("S.BAS", kProgram);
  ASSERT_EQ(::chmod(box.path("S.BAS").c_str(), 0600), 0);
  bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::chown(box.path("S.BAS").c_str(), 65534, 65534), 0);
  }
  const struct timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, box.path("S.BAS").c_str(), old, 0), 0);
  struct stat before = statOf(box, "S.BAS");
  ASSERT_EQ(box.command({"renum", "--in-place", "S.BAS"}).exitCode, 0);
  struct stat backup = statOf(box, "S.BAS~");
  struct stat program = statOf(box, "S.BAS");
  EXPECT_EQ(backup.st_ino, before.st_ino);
  EXPECT_EQ(backup.st_mtim.tv_sec, 1000000000);
  EXPECT_EQ(program.st_mode & 07777, 0600u);
  EXPECT_EQ(backup.st_mode & 07777, 0600u);
  EXPECT_EQ(program.st_uid, before.st_uid);
  EXPECT_EQ(program.st_gid, before.st_gid);
  EXPECT_EQ(box.read("S.BAS"), kRenumbered);
}

// Through a symbolic link the file it leads to is renumbered, the backup is
// beside that file, and the message says so; the link stays a link.
TEST(RenumInPlaceTest, ThroughALinkTheBackupIsBesideTheProgram) {
  Sandbox box;
  box.makeDir("real");
  box.write("real/R.BAS", kProgram);
  ASSERT_EQ(::symlink("real/R.BAS", box.path("L.BAS").c_str()), 0);
  CommandResult r = box.command({"renum", "--in-place", "L.BAS"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.err,
            "L.BAS is a link to real/R.BAS: real/R.BAS renumbered; the old program is kept as "
            "real/R.BAS~\n");
  EXPECT_EQ(box.read("real/R.BAS"), kRenumbered);
  EXPECT_EQ(box.read("real/R.BAS~"), kProgram);
  EXPECT_FALSE(box.exists("L.BAS~"));
  struct stat link {};
  ASSERT_EQ(::lstat(box.path("L.BAS").c_str(), &link), 0);
  EXPECT_TRUE(S_ISLNK(link.st_mode));
}

// A file of two names is written into: both names show the new program,
// the backup is a copy with the old date.
TEST(RenumInPlaceTest, AFileOfSeveralNamesKeepsThemAll) {
  Sandbox box;
  box.write("A.BAS", kProgram);
  ASSERT_EQ(::link(box.path("A.BAS").c_str(), box.path("B.BAS").c_str()), 0);
  const struct timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, box.path("A.BAS").c_str(), old, 0), 0);
  struct stat before = statOf(box, "A.BAS");
  CommandResult r = box.command({"renum", "--in-place", "A.BAS"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.err,
            "A.BAS renumbered; the old program is kept as A.BAS~; the file's other name shows "
            "the renumbered program too\n");
  EXPECT_EQ(box.read("B.BAS"), kRenumbered);
  EXPECT_EQ(statOf(box, "A.BAS").st_ino, before.st_ino);
  EXPECT_EQ(box.read("A.BAS~"), kProgram);
  EXPECT_EQ(statOf(box, "A.BAS~").st_mtim.tv_sec, 1000000000);
}

}  // namespace
}  // namespace korva::test
