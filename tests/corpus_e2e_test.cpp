// Every corpus program processed by the real analyser: the run ends at the
// main menu and leaves a complete cross-reference file that keeps every
// structural rule of the format.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/terminal/platform.h"
#include "formats/xref/xref_validator.h"
#include "tests/harness.h"

namespace korva::test {
namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

TEST(CorpusEndToEnd, EveryProgramGivesAValidCompleteFile) {
  if (!corpusAvailable())
    GTEST_SKIP() << "no corpus at " << corpusDir() << " (../shared is absent)";
  int programs = 0;
  for (const auto& entry : fs::directory_iterator(corpusDir())) {
    if (entry.path().extension() != ".BAS") continue;
    ++programs;
    Sandbox sb;
    sb.write("PROG.BAS", readFile(entry.path()));
    // The N option: some programs hold unnumbered lines. A space ends the
    // wait that follows diagnostics; the script then runs out at the menu.
    RunResult r = sb.run("korvatex", "<F1><F10>prog/n<ENTER><ENTER><SPACE><SNAP>");
    const std::string name = entry.path().filename().string();
    EXPECT_EQ(r.exitCode, 3) << name;
    ASSERT_FALSE(r.snapshots.empty()) << name;
    EXPECT_TRUE(r.last().contains("SELECT CHOICE OF ACTION(S) AS FOLLOWS")) << name;
    auto disk = makeRealDisk({{'Z', sb.dir()}});
    auto file = disk->openRecordsForReading("Z:PROG.REF");
    XrefValidation v = validateXrefFile(*file);
    EXPECT_TRUE(v.valid) << name << ": " << v.fault;
  }
  EXPECT_GT(programs, 0);
}

}  // namespace
}  // namespace korva::test
