// korvatex map through the real program: the folders of tests/map and
// the collections of real disks under ../shared.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/harness.h"

namespace korva::test {
namespace {

namespace fs = std::filesystem;

// Runs the map command on small fixture folders and checks three things together: the exit status,
// what goes to standard output or the -o file, and what goes to standard error. Errors among the
// findings give status 1, warnings alone 0, and wrong usage 2. Fixtures are read in place, except
// where a test needs short paths in the messages or aims the output at a program; those are copied
// into the sandbox first.
const std::string kFixtures = std::string(KORVA_SOURCE_DIR) + "/tests/map/";

// A file that cannot be opened reads as an empty string.
std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Relative names in the arguments, such as disk or MAP.TXT, are looked up in the sandbox.
CommandResult korvatex(const Sandbox& box, const std::string& args) {
  return box.command(words(args));
}

// Copies a flat folder: copy_file throws on a subfolder, and also when the target file is already
// there.
void copyFolder(const std::string& from, const std::string& to) {
  fs::create_directories(to);
  for (const auto& e : fs::directory_iterator(from))
    fs::copy_file(e.path(), to + "/" + e.path().filename().string());
}

bool has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(MapE2eTest, TextWithFindingsAndTheStatusOfCheck) {
  Sandbox box;
  copyFolder(kFixtures + "missing-program", box.path("disk"));
  CommandResult r = korvatex(box, "map disk");
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_TRUE(has(r.out, "disk/MENU.BAS (text)\n  RUN \"game\" -> GAME.BAS  [line 20]\n")) << r.out;
  EXPECT_TRUE(has(r.out,
                  "disk/MENU.BAS:4:4: error: RUN \"NOPE\": no program NOPE.BAS in the folder "
                  "[missing-program]\n"))
      << r.out;
  EXPECT_TRUE(has(r.out, "map: 2 errors, 0 warnings, 0 notes\n")) << r.out;
  EXPECT_EQ(r.err, "") << "the findings are in the text on standard output";

  // With -o the map goes to the file, byte for byte what standard output got before, and the
  // findings are repeated on standard error.
  CommandResult toFile = korvatex(box, "map -o MAP.TXT disk");
  EXPECT_EQ(toFile.exitCode, 1);
  EXPECT_EQ(toFile.out, "");
  EXPECT_EQ(box.read("MAP.TXT"), r.out);
  EXPECT_TRUE(has(toFile.err, "[missing-program]\nmap: 2 errors, 0 warnings, 0 notes\n"))
      << toFile.err;

  CommandResult clean = korvatex(box, "map " + kFixtures + "resolve");
  EXPECT_EQ(clean.exitCode, 0) << clean.err;
  CommandResult warned =
      korvatex(box, "map --format json -o M.JSON " + kFixtures + "common-mismatch");
  EXPECT_EQ(warned.exitCode, 0) << "warnings do not fail the map";
  EXPECT_TRUE(has(warned.err,
                  "warning: CHAIN \"TYPES\": COMMON B$ here is COMMON B in TYPES.BAS "
                  "[common-mismatch]"))
      << warned.err;
  EXPECT_TRUE(has(box.read("M.JSON"), "\"format\": \"korvatex-map\"")) << box.read("M.JSON");
}

TEST(MapE2eTest, ProgramsNamedOneByOne) {
  Sandbox box;
  CommandResult r = korvatex(box, "map " + kFixtures + "missing-entry-line/START.BAS " + kFixtures +
                                      "missing-entry-line/PART.BAS");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(has(r.out, "2 programs")) << r.out;
  EXPECT_TRUE(has(r.out, "CHAIN MERGE \"OVERLAY\",40,ALL -> OVERLAY.BAS line 40 (not mapped)"))
      << r.out;
  EXPECT_TRUE(has(r.out, "PART.BAS has no line 150 [missing-entry-line]")) << r.out;
}

TEST(MapE2eTest, RefusalsAndUsage) {
  Sandbox box;
  CommandResult missing = korvatex(box, "map NOWHERE");
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_EQ(missing.err, "korvatex: NOWHERE: no such file or folder\n");
  // Pages are several files, so html without -o is a usage error and gives 2, where the missing
  // folder above gives 1.
  CommandResult pages = korvatex(box, "map --format html " + kFixtures + "resolve");
  EXPECT_EQ(pages.exitCode, 2);
  EXPECT_TRUE(has(pages.err, "-o DIR")) << pages.err;
  EXPECT_EQ(korvatex(box, "map --format pdf " + kFixtures + "resolve").exitCode, 2);
  copyFolder(kFixtures + "resolve", box.path("disk"));
  // The output names one of the programs being mapped. The run must refuse before it writes, so
  // the copy is compared with the fixture afterwards.
  CommandResult replace = korvatex(box, "map -o disk/GAMEONE.BAS disk");
  EXPECT_EQ(replace.exitCode, 1);
  EXPECT_TRUE(has(replace.err, "would replace")) << replace.err;
  EXPECT_EQ(box.read("disk/GAMEONE.BAS"), slurp(kFixtures + "resolve/GAMEONE.BAS"));
}

TEST(MapE2eTest, GraphsAndPages) {
  Sandbox box;
  // The graph takes standard output, so the findings go to standard error even without -o.
  CommandResult dot = korvatex(box, "map --format dot " + kFixtures + "field-mismatch");
  EXPECT_EQ(dot.exitCode, 0) << dot.err;
  EXPECT_TRUE(has(dot.out, "digraph \"map\" {")) << dot.out;
  EXPECT_TRUE(has(dot.err, "[field-mismatch]")) << dot.err;
  CommandResult svg = korvatex(box, "map --format svg -o MAP.SVG " + kFixtures + "field-mismatch");
  // The skip leaves the whole test, so the pages below are not checked either when Graphviz is
  // missing. Any other failure of svg falls through to the next check.
  if (svg.exitCode != 0 && has(svg.err, "Graphviz")) GTEST_SKIP() << svg.err;
  EXPECT_EQ(svg.exitCode, 0) << svg.err;
  EXPECT_TRUE(has(box.read("MAP.SVG"), "<svg")) << "dot draws the picture";
  CommandResult html =
      korvatex(box, "map --format html -o pages " + kFixtures + "missing-entry-line");
  // The status reports the missing entry line; the pages are written all the same.
  EXPECT_EQ(html.exitCode, 1) << html.err;
  std::string index = box.read("pages/index.html");
  EXPECT_TRUE(has(index, "<svg")) << index;
  EXPECT_TRUE(has(index, "href=\"START.BAS.html\"")) << index;
  std::string start = box.read("pages/START.BAS.html");
  EXPECT_TRUE(has(start, "href=\"PART.BAS.html#L100\"")) << start;
  EXPECT_TRUE(has(box.read("pages/PART.BAS.html"), "id=\"L100\""));
}

}  // namespace
}  // namespace korva::test
