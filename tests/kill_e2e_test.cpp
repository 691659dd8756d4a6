// The analyser killed with SIGKILL in the middle of processing, at points
// chosen by the number of record writes (a test build of the analyser
// whose disk stops the process after the write that
// KORVA_TEST_KILL_AFTER_RECORD_WRITES gives, so no timing decides where). Over no old file, an
// older complete file and a longer older file, what is left is the old file unchanged, a file with
// the incomplete mark, or exactly the file a clean run writes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "testing/batched_program.h"
#include "formats/xref/xref_constants.h"
#include "tests/harness.h"

namespace korva::test {
namespace {

constexpr const char* kKillVariable = "KORVA_TEST_KILL_AFTER_RECORD_WRITES";

// Sets the variable for the programs this test starts, and takes it away.
class KillAfterWrites {
 public:
  explicit KillAfterWrites(long n) { ::setenv(kKillVariable, std::to_string(n).c_str(), 1); }
  ~KillAfterWrites() { ::unsetenv(kKillVariable); }
  KillAfterWrites(const KillAfterWrites&) = delete;
  KillAfterWrites& operator=(const KillAfterWrites&) = delete;
};

// F1 on PROG.BAS into PROG.REF; "N" keeps the name when the file exists.
// By default the analyser that can be told to kill itself.
RunResult process(const Sandbox& sb, bool replacing,
                  const std::string& program = KORVATEX_KILL_BIN) {
  return sb.run(program,
                std::string("<F1><F10>prog<ENTER><ENTER>") + (replacing ? "N" : "") + "<F10>");
}

// The cross-reference file of `source` written over `old` by a clean run.
std::string cleanFile(const std::string& source, const std::string& old) {
  Sandbox sb;
  sb.write("PROG.BAS", source);
  if (!old.empty()) sb.write("PROG.REF", old);
  EXPECT_EQ(process(sb, !old.empty(), "korvatex").exitCode, 0);
  return sb.read("PROG.REF");
}

// The run is killed after write n exactly when it makes at least n record
// writes: the number it makes is found by halving.
long recordWritesOfARun(const std::string& source) {
  long killed = 0, finished = 1L << 16;
  while (finished - killed > 1) {
    long n = (killed + finished) / 2;
    Sandbox sb;
    sb.write("PROG.BAS", source);
    KillAfterWrites kill(n);
    (process(sb, false).exitCode == 128 + 9 ? killed : finished) = n;
  }
  return killed;
}

TEST(KillEndToEnd, AKilledRunLeavesTheOldFileTheIncompleteMarkOrTheNewFile) {
  const std::string source = batchedProgram(70);
  const std::string older = cleanFile(batchedProgram(3), "");
  const std::string longer = cleanFile(batchedProgram(140), "");
  ASSERT_GT(longer.size(), older.size());
  struct Old {
    const char* what;
    std::string bytes;  // empty: no file
  };
  const Old olds[] = {
      {"no old file", ""}, {"older complete file", older}, {"longer older file", longer}};
  const long writes = recordWritesOfARun(source);
  ASSERT_GT(writes, 100);
  // The first write (the incomplete header), points in the merges, the
  // last section write, the complete header, and one past the end.
  const long points[] = {1, 2, writes / 4, writes / 2, writes - 1, writes, writes + 1};
  for (const Old& old : olds) {
    const std::string clean = cleanFile(source, old.bytes);
    ASSERT_EQ(clean.substr(0, 30), kXrefHeaderText) << old.what;
    for (long n : points) {
      SCOPED_TRACE(std::string(old.what) + ", killed after write " + std::to_string(n));
      Sandbox sb;
      sb.write("PROG.BAS", source);
      if (!old.bytes.empty()) sb.write("PROG.REF", old.bytes);
      RunResult r;
      {
        KillAfterWrites kill(n);
        r = process(sb, !old.bytes.empty());
      }
      std::string left = sb.exists("PROG.REF") ? sb.read("PROG.REF") : std::string();
      bool incomplete = left.size() >= 32 && left.compare(0, 30, kXrefHeaderText) == 0 &&
                        left.compare(30, 2, "XX") == 0;
      if (n > writes) {
        EXPECT_EQ(r.exitCode, 0) << "more writes than the run makes: no kill";
        EXPECT_EQ(left, clean);
        continue;
      }
      EXPECT_EQ(r.exitCode, 128 + 9);
      // A new file holds nothing until its first records leave the cache,
      // as when processing is abandoned before its first flush.
      EXPECT_TRUE(left == old.bytes || incomplete || left == clean)
          << left.size() << " bytes, header " << left.substr(0, 32);
    }
  }
}

}  // namespace
}  // namespace korva::test
