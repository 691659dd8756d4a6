/*
 * Runs readFolderMap and programLines on stored fixture folders, on files written to a temporary
 * folder and on short strings. Links are compared as text through linksOf, in the order of
 * map.links, so a change in the order of programs or links shows up as a failure. The job counts
 * vary from 1 to 3, and the expected results do not depend on them.
 */
#include "map/map_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "formats/tokenised/tokenised_fixture.h"

namespace korva {
namespace {

namespace fs = std::filesystem;

const std::string kFixtures = std::string(KORVA_SOURCE_DIR) + "/tests/map/";

// A folder of its own for each process and test, so that runs side by side do not mix their files.
// The destructor removes it even when an ASSERT leaves the test early.
struct Scratch {
  fs::path dir;
  Scratch() {
    dir = fs::temp_directory_path() /
          ("korva-map-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
  }
  ~Scratch() { fs::remove_all(dir); }
  // Binary mode keeps CR LF and 1Ah as given. The stream is a temporary, closed at the end of the
  // statement, so the file is complete before the map is read.
  void write(const std::string& name, const std::string& bytes) const {
    std::ofstream(dir / name, std::ios::binary) << bytes;
  }
};

// A link without a mapped target ends in its key and a question mark, as in NOPE.BAS?.
std::vector<std::string> linksOf(const FolderMap& map) {
  std::vector<std::string> out;
  for (const MapLink& l : map.links) {
    out.push_back(map.programs[l.from].name + " " + l.value + " -> " +
                  (l.to ? map.programs[*l.to].name : l.target.key + "?"));
  }
  return out;
}

TEST(MapReader, FollowsNamesFromDataAssignmentsAndConcatenations) {
  FolderMap map = readFolderMap({kFixtures + "resolve"}, 3);
  EXPECT_EQ(linksOf(map), (std::vector<std::string>{
                              "CHOOSER.BAS GAMEONE -> GAMEONE.BAS",
                              "CHOOSER.BAS gametwo -> GAMETWO.BAS",
                              "CHOOSER.BAS OVERLAY  -> OVERLAY.BAS",
                              "CHOOSER.BAS GAMEONE -> GAMEONE.BAS",
                              "CHOOSER.BAS GAMETWO -> GAMETWO.BAS",
                          }))
      << "the DATA table's titles and SYSTEM are not programs of the folder";
  ASSERT_EQ(map.computed.size(), 1u) << "RUN P$ of a typed name";
  EXPECT_EQ(map.programs[0].links.starts[map.computed[0].index].name.text, "P$");
  ASSERT_EQ(map.files.size(), 1u);
  EXPECT_EQ(map.files[0].key, "NAMES.DAT");
  EXPECT_TRUE(map.files[0].present);
}

// TOOL.PRG is not taken by its extension but added in a second round, after the sorted .BAS files.
// Its own link to MENU shows that relate ran again after that round.
TEST(MapReader, ReadsAProgramWithAnotherExtensionThatIsStarted) {
  FolderMap map = readFolderMap({kFixtures + "missing-program"}, 2);
  std::vector<std::string> names;
  for (const MapProgram& p : map.programs) names.push_back(p.name);
  EXPECT_EQ(names, (std::vector<std::string>{"GAME.BAS", "MENU.BAS", "TOOL.PRG"}))
      << "PICTURE.BAS is a memory image";
  EXPECT_EQ(linksOf(map), (std::vector<std::string>{
                              "GAME.BAS MENU -> MENU.BAS",
                              "MENU.BAS game -> GAME.BAS",
                              "MENU.BAS B:GAME.BAS -> GAME.BAS",
                              "MENU.BAS NOPE -> NOPE.BAS?",
                              "MENU.BAS PICTURE -> PICTURE.BAS?",
                              "MENU.BAS tool.prg -> TOOL.PRG",
                              "TOOL.PRG MENU -> MENU.BAS",
                          }));
}

// The five links are those of MENU.BAS in the test above, in the same order. GAME.BAS is in the
// folder yet NotMapped, since a program named alone does not bring in the ones it starts.
TEST(MapReader, ProgramsNamedOneByOneSeeTheirFolder) {
  FolderMap map = readFolderMap({kFixtures + "missing-program/MENU.BAS"}, 1);
  ASSERT_EQ(map.programs.size(), 1u);
  std::vector<TargetState> states;
  for (const MapLink& l : map.links) states.push_back(l.state);
  EXPECT_EQ(states, (std::vector<TargetState>{TargetState::NotMapped, TargetState::NotMapped,
                                              TargetState::Missing, TargetState::NotProgram,
                                              TargetState::NotMapped}));
}

TEST(MapReader, TokenisedAndDamagedProgramsAndOtherFiles) {
  Scratch s;
  // 10 CHAIN "PART",100 as the interpreter stores it: CHAIN is FEh 8Ch, 100 an integer 1Ch.
  const char chain[] = "\xFE\x8C\"PART\",\x1C\x64\x00";
  // The length is given because the bytes end in a zero, the high byte of 100 stored as 64h 00h;
  // the - 1 drops only the terminator of the literal.
  s.write("MAIN.BAS", fixture::program({{10, std::string(chain, sizeof chain - 1)}}));
  s.write("PART.BAS",
          "100 PRINT \"PART\"\r\n\x1A"
          "old bytes after the end");
  // FFh alone makes this file a program by kind, but the load fails, so it is kept with an error.
  // Sorting puts it at index 0, MAIN at 1 and PART at 2.
  s.write("BROKEN.BAS", std::string("\xFF\x10\x00", 3));
  s.write("SCREEN.BAS", std::string("\xFD\x00\xB8", 3));
  s.write("READ.ME", "words");
  FolderMap map = readFolderMap({s.dir.string()}, 2);
  ASSERT_EQ(map.programs.size(), 3u);
  EXPECT_FALSE(map.programs[0].error.empty()) << "BROKEN.BAS";
  EXPECT_EQ(map.programs[1].form, ProgramForm::Tokenised);
  EXPECT_EQ(linksOf(map), std::vector<std::string>{"MAIN.BAS PART -> PART.BAS"});
  ASSERT_EQ(map.programs[1].links.starts.size(), 1u);
  EXPECT_EQ(map.programs[1].links.starts[0].entryLine, 100);
  EXPECT_EQ(map.programs[2].links.lineNumbers, std::vector<long>{100});
  std::vector<FolderFileKind> kinds;
  for (const FolderFile& f : map.entries) kinds.push_back(f.kind);
  EXPECT_EQ(kinds, (std::vector<FolderFileKind>{FolderFileKind::Program, FolderFileKind::Program,
                                                FolderFileKind::Program, FolderFileKind::Other,
                                                FolderFileKind::Image}));
}

// 99 END after 1Ah is left out, and CR LF counts as one line end.
TEST(MapReader, LinesEndedByCrAloneAreLines) {
  EXPECT_EQ(programLines("10 PRINT\r20 RUN \"X\"\r\x1A\r99 END"),
            (std::vector<std::string>{"10 PRINT", "20 RUN \"X\""}));
  EXPECT_EQ(programLines("10 A=1\r\n20 B=2\r\n"), (std::vector<std::string>{"10 A=1", "20 B=2"}));
  EXPECT_EQ(programLines("10 A=1\n20 B=2\n"), (std::vector<std::string>{"10 A=1", "20 B=2"}));
}

TEST(MapReader, AFolderThatIsNotThereIsRefused) {
  EXPECT_THROW(readFolderMap({kFixtures + "no-such-folder"}, 1), MapInputError);
}

}  // namespace
}  // namespace korva
