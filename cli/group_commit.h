#pragma once
// Commits finished replacement files in groups. Syncing each file on its
// own costs a journal commit of the file system per file; here a thread
// takes every file that has finished since its last round, has the file
// system write them all out together (one syncfs per file system), then
// syncs each file (which now has nothing left to write, and still tells
// that file's own write errors) and renames it over its target. A file
// whose sync or rename fails is not renamed, and its temporary is removed,
// as for a file committed alone.
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "cli/output_target.h"

namespace korva {

class GroupCommit {
 public:
  // Called on the committing thread once per file, after its rename or
  // its failure (`error` is then the whole message; empty on success).
  using Committed = std::function<void(size_t job, const std::string& error)>;

  // At most `maxPending` files wait at once (each holds a descriptor);
  // submit blocks while that many wait.
  explicit GroupCommit(Committed committed, size_t maxPending = 256);
  // Commits what is still waiting.
  ~GroupCommit();
  GroupCommit(const GroupCommit&) = delete;
  GroupCommit& operator=(const GroupCommit&) = delete;

  // A complete file whose descriptor is still open in it.
  void submit(size_t job, std::unique_ptr<ReplacementFile> file);

 private:
  struct Pending {
    size_t job;
    std::unique_ptr<ReplacementFile> file;
  };
  void run();
  void commitGroup(std::vector<Pending>& group);

  Committed committed_;
  size_t maxPending_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Pending> pending_;
  bool stopping_ = false;
  std::thread thread_;  // last: started once the rest is ready
};

}  // namespace korva
