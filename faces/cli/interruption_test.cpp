#include "faces/cli/interruption.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace korva {
namespace {

namespace fs = std::filesystem;

// A temporary file is registered as it is made, so an interruption at any
// moment either removes it or comes before it exists; once the program is
// ending, no new one is made that nothing would remove.
TEST(TemporaryFiles, CreatedFilesAreRemovedAndNoneIsMadeAfterwards) {
  fs::path dir = fs::temp_directory_path() / ("korva_tmpfiles_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  TemporaryFiles files;
  const int flags = O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC;
  int fd = files.create((dir / "a.tmp").string(), flags, 0600);
  ASSERT_GE(fd, 0);
  ::close(fd);
  EXPECT_TRUE(fs::exists(dir / "a.tmp"));
  files.removeAll();
  EXPECT_FALSE(fs::exists(dir / "a.tmp"));
  errno = 0;
  EXPECT_EQ(files.create((dir / "b.tmp").string(), flags, 0600), -1);
  EXPECT_EQ(errno, EINTR);
  EXPECT_FALSE(fs::exists(dir / "b.tmp"));
  fs::remove_all(dir);
}

}  // namespace
}  // namespace korva
