#include "faces/cli/group_commit.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

namespace korva {
namespace {

namespace fs = std::filesystem;

struct Scratch {
  fs::path dir = fs::temp_directory_path() / ("korva_group_" + std::to_string(::getpid()));
  Scratch() { fs::create_directories(dir); }
  ~Scratch() { fs::remove_all(dir); }
  std::string path(const std::string& name) const { return (dir / name).string(); }
  std::string read(const std::string& name) const {
    std::ifstream in(path(name), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
};

size_t openDescriptors() {
  return static_cast<size_t>(
      std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
}

std::unique_ptr<ReplacementFile> written(const std::string& target, const std::string& bytes) {
  auto file = std::make_unique<ReplacementFile>(target);
  EXPECT_TRUE(writeAll(file->descriptor(), bytes));
  return file;
}

// Each file lands whole under its own name, however the files are grouped
// (one waiting at a time makes a group of each; many make larger groups)
// and whether the group is written out through its directory or each file
// is synced on its own; a file whose rename fails is reported for its own
// job only, and no temporary is left.
TEST(GroupCommit, EveryFileInPlaceAndEachFailureReportedForItsJob) {
  constexpr size_t kFiles = 40;  // enough for a group shared among threads
  for (auto [maxPending, watched] :
       {std::pair{1u, true}, {3u, true}, {256u, true}, {256u, false}}) {
    SCOPED_TRACE(std::to_string(maxPending) + (watched ? " watched" : " unwatched"));
    Scratch s;
    // Half the targets exist: each replaced file is held open, then freed.
    for (size_t i = 0; i < kFiles; i += 2)
      std::ofstream(s.path("P" + std::to_string(i) + ".REF")) << "old";
    size_t descriptorsBefore = openDescriptors();
    std::mutex mutex;  // files are committed on several threads at once
    std::map<size_t, std::string> errors;
    std::vector<std::string> directories;
    if (watched) directories.push_back(s.dir.string());
    {
      GroupCommit commits(
          directories,
          [&](size_t job, const std::string& e) {
            std::lock_guard lock(mutex);
            errors[job] = e;
          },
          maxPending);
      for (size_t i = 0; i < kFiles; ++i) {
        std::string name = "P" + std::to_string(i) + ".REF";
        auto file = written(s.path(name), "bytes of " + name);
        // A directory in the target's place: the rename must fail.
        if (i == 5) fs::create_directory(s.path(name));
        commits.submit(i, std::move(file));
        if (i % 3 == 0) commits.freeReplaced();  // as a worker does between programs
      }
    }
    EXPECT_EQ(openDescriptors(), descriptorsBefore) << "descriptors left open";
    ASSERT_EQ(errors.size(), kFiles);
    for (size_t i = 0; i < kFiles; ++i) {
      std::string name = "P" + std::to_string(i) + ".REF";
      if (i == 5) {
        EXPECT_NE(errors[i].find("cannot write " + s.path(name)), std::string::npos) << errors[i];
        EXPECT_TRUE(fs::is_directory(s.path(name)));
      } else {
        EXPECT_EQ(errors[i], "") << name;
        EXPECT_EQ(s.read(name), "bytes of " + name);
      }
    }
    for (const std::string& entry : s.entries())
      EXPECT_EQ(entry.find(".tmp"), std::string::npos) << entry << " left behind";
  }
}

}  // namespace
}  // namespace korva
