/*
 * Tests replacement files and file outputs on a real directory: when the target changes, what is
 * left behind, which permissions result and which targets are refused. Each test works in its own
 * Scratch and counts directory entries where a leftover temporary would matter.
 */
#include "cli/output_target.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace korva {
namespace {

namespace fs = std::filesystem;

// Creates a directory and removes it with all its contents at the end of the test. The process id
// keeps parallel processes apart; within one process the name is the same, so two must not exist
// at once.
struct Scratch {
  fs::path dir = fs::temp_directory_path() / ("korva_out_" + std::to_string(::getpid()));
  Scratch() { fs::create_directories(dir); }
  ~Scratch() { fs::remove_all(dir); }
  std::string path(const std::string& name) const { return (dir / name).string(); }
  void write(const std::string& name, const std::string& bytes) const {
    std::ofstream(path(name), std::ios::binary) << bytes;
  }
  std::string read(const std::string& name) const {
    std::ifstream in(path(name), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  size_t entries() const {
    return static_cast<size_t>(std::distance(fs::directory_iterator(dir), {}));
  }
};

TEST(ReplacementFile, TargetUntouchedUntilCommitThenReplacedWhole) {
  Scratch s;
  s.write("OUT.REF", "old");
  {
    // The inner block ends the file's life before the entries are counted, so its destructor is
    // covered too.
    ReplacementFile file(s.path("OUT.REF"));
    ASSERT_TRUE(writeAll(file.descriptor(), "new bytes"));
    EXPECT_EQ(s.read("OUT.REF"), "old");
    file.commit();
  }
  EXPECT_EQ(s.read("OUT.REF"), "new bytes");
  EXPECT_EQ(s.entries(), 1u);
}

TEST(ReplacementFile, AbandonedFileLeavesTheTargetAndNoTemporary) {
  Scratch s;
  s.write("OUT.REF", "old");
  {
    // Never committed: leaving the block must remove the temporary.
    ReplacementFile file(s.path("OUT.REF"));
    ASSERT_TRUE(writeAll(file.descriptor(), "half"));
  }
  EXPECT_EQ(s.read("OUT.REF"), "old");
  EXPECT_EQ(s.entries(), 1u);
}

TEST(ReplacementFile, KeepsThePermissionsOfTheFileItReplaces) {
  Scratch s;
  s.write("OUT.REF", "old");
  fs::permissions(s.path("OUT.REF"),
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // Nothing is written, since only the mode matters. A new file under the usual umask of 022 would
  // get 0644, so finding 0640 shows that the mode was carried over.
  ReplacementFile file(s.path("OUT.REF"));
  file.commit();
  EXPECT_EQ(fs::status(s.path("OUT.REF")).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST(ReplacementFile, RefusesADirectoryAndAMissingDirectory) {
  Scratch s;
  fs::create_directory(s.dir / "sub");
  EXPECT_THROW(ReplacementFile(s.path("sub")), OutputError);
  // Here the target does not exist, and the failure comes from creating the temporary in a
  // directory that is not there.
  EXPECT_THROW(ReplacementFile(s.path("none/OUT.REF")), OutputError);
  EXPECT_TRUE(fs::is_directory(s.dir / "sub"));
}

TEST(FileOutput, AppearsOnlyWhenFinished) {
  Scratch s;
  auto out = openOutput(s.path("R.TXT"));
  // More than the 65536 bytes of the buffer, so data has already been written out, yet the target
  // must not be visible.
  out->write(std::string(100000, 'x'));
  EXPECT_FALSE(fs::exists(s.path("R.TXT")));
  out->finish();
  EXPECT_EQ(s.read("R.TXT").size(), 100000u);
}

}  // namespace
}  // namespace korva
