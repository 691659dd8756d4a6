/*
 * Exercises file replacement on a real file system, each test in a scratch folder that is removed
 * at its end. The tests write through a ReplacementFile or openOutput and then look at the folder
 * itself: contents, links, permissions and the number of entries. That count is how a leftover
 * temporary file would show.
 */
#include "faces/cli/output_target.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace korva {
namespace {

namespace fs = std::filesystem;

// The process id in the name keeps test processes running at the same time apart. Tests within one
// process share the name, so each relies on the destructor of the one before.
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
  // Counts names with a leading dot too, and so includes temporary files.
  size_t entries() const {
    return static_cast<size_t>(std::distance(fs::directory_iterator(dir), {}));
  }
};

TEST(ReplacementFile, TargetUntouchedUntilCommitThenReplacedWhole) {
  Scratch s;
  s.write("OUT.REF", "old");
  {
    ReplacementFile file(s.path("OUT.REF"));
    ASSERT_TRUE(writeAll(file.descriptor(), "new bytes"));
    // The new bytes are already on the temporary file here, yet the old name must still give the
    // old contents.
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
    ReplacementFile file(s.path("OUT.REF"));
    // The scope ends without commit(), so the destructor has to clean up.
    ASSERT_TRUE(writeAll(file.descriptor(), "half"));
  }
  EXPECT_EQ(s.read("OUT.REF"), "old");
  EXPECT_EQ(s.entries(), 1u);
}

TEST(ReplacementFile, KeepsThePermissionsOfTheFileItReplaces) {
  Scratch s;
  s.write("OUT.REF", "old");
  // Mode 0640, which differs from the 0644 a new file gets under the common umask of 022.
  fs::permissions(s.path("OUT.REF"),
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  ReplacementFile file(s.path("OUT.REF"));
  file.commit();
  EXPECT_EQ(fs::status(s.path("OUT.REF")).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST(ReplacementFile, KeepsTheOwnerAndGroupOfTheFileItReplaces) {
  // Without superuser rights the chown below would fail, so the test is skipped rather than
  // reported as broken.
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser may give a file to another owner";
  Scratch s;
  s.write("PRIVATE.REF", "old");
  const uid_t nobody = 65534;
  const gid_t nogroup = 65534;
  ASSERT_EQ(::chown(s.path("PRIVATE.REF").c_str(), nobody, nogroup), 0);
  ASSERT_EQ(::chmod(s.path("PRIVATE.REF").c_str(), 0600), 0);
  ReplacementFile file(s.path("PRIVATE.REF"));
  file.commit();
  struct stat st {};
  ASSERT_EQ(::stat(s.path("PRIVATE.REF").c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, nobody);
  EXPECT_EQ(st.st_gid, nogroup);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
}

TEST(ReplacementFile, WritesThroughASymbolicLinkToItsTarget) {
  Scratch s;
  fs::create_directory(s.dir / "real");
  s.write("real/OUT.REF", "old");
  fs::create_symlink("real/OUT.REF", s.dir / "LINK.REF");
  fs::create_symlink("LINK.REF", s.dir / "CHAIN.REF");
  fs::create_symlink("real/NEW.REF", s.dir / "DANGLING.REF");
  // Each file receives the link's own name as its contents, so the reads below show which link led
  // where. CHAIN.REF passes through LINK.REF; DANGLING.REF leads to a file that does not exist
  // yet.
  for (const char* name : {"CHAIN.REF", "DANGLING.REF"}) {
    ReplacementFile file(s.path(name));
    EXPECT_EQ(file.target(), s.path(name));
    ASSERT_TRUE(writeAll(file.descriptor(), name));
    file.commit();
  }
  EXPECT_TRUE(fs::is_symlink(s.dir / "LINK.REF"));
  EXPECT_TRUE(fs::is_symlink(s.dir / "CHAIN.REF"));
  EXPECT_TRUE(fs::is_symlink(s.dir / "DANGLING.REF"));
  EXPECT_EQ(s.read("real/OUT.REF"), "CHAIN.REF");
  EXPECT_EQ(s.read("real/NEW.REF"), "DANGLING.REF");
  // A link to itself never ends, so the limit on followed links must stop it.
  fs::create_symlink("LOOP.REF", s.dir / "LOOP.REF");
  EXPECT_THROW(ReplacementFile(s.path("LOOP.REF")), OutputError);
}

TEST(ReplacementFile, TakesTheLongestNameTheFileSystemTakes) {
  Scratch s;
  // A base of 241 bytes just fits whole into the temporary name; 250 and 255 have to be cut.
  for (size_t length : {size_t{1}, size_t{241}, size_t{250}, size_t{255}}) {
    std::string name(length, 'N');
    ReplacementFile file(s.path(name));
    // Takes off the folder and its slash, leaving the length of the bare temporary name.
    EXPECT_LE(file.temporaryPath().size() - s.dir.string().size() - 1, 255u);
    file.commit();
    EXPECT_TRUE(fs::exists(s.path(name))) << length;
  }
}

TEST(ReplacementFile, RefusesADirectoryAndAMissingDirectory) {
  Scratch s;
  fs::create_directory(s.dir / "sub");
  EXPECT_THROW(ReplacementFile(s.path("sub")), OutputError);
  // The temporary file cannot be created in a folder that is missing, so the constructor already
  // throws.
  EXPECT_THROW(ReplacementFile(s.path("none/OUT.REF")), OutputError);
  EXPECT_TRUE(fs::is_directory(s.dir / "sub"));
}

TEST(FileOutput, AppearsOnlyWhenFinished) {
  Scratch s;
  auto out = openOutput(s.path("R.TXT"));
  // More than the 65536-byte buffer, so bytes reach the temporary file before finish() and the
  // target must still be absent.
  out->write(std::string(100000, 'x'));
  EXPECT_FALSE(fs::exists(s.path("R.TXT")));
  out->finish();
  EXPECT_EQ(s.read("R.TXT").size(), 100000u);
}

}  // namespace
}  // namespace korva
