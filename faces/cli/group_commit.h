#pragma once
// Commits finished replacement files in groups. Syncing each file on its
// own costs the file system a journal commit and a disk flush per file;
// here a thread takes every file that has finished since its last round,
// has each file system write them all out together (one syncfs), and
// renames them over their targets (a large group on a few threads).
// Whether a write failed is told by the syncfs of a directory opened
// before any of the files was made (the system reports there every write
// failure on its file system since that opening); when it reports one, or
// cannot, each file of the group is synced on its own, so a failed file is
// found and never renamed. A file whose sync or rename fails keeps its
// target untouched and its temporary is removed, as for a file committed
// alone.
//
// A file that is replaced is held open until freeReplaced closes it, so
// that the file system frees it there and not inside the rename: the
// workers share that work instead of one committing thread doing it all.
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "faces/cli/output_target.h"

namespace korva {

class GroupCommit {
 public:
  // Called once per file, after its rename or its failure (`error` is
  // then the whole message; empty on success), on one of the committing
  // threads, so possibly on several at once.
  using Committed = std::function<void(size_t job, const std::string& error)>;

  // `directories` are those the files will be made in, opened here, before
  // any of the files exists. At most `maxPending` files wait at once (each
  // holds up to two descriptors until it is committed and the file it
  // replaced is freed); submit blocks while that many wait.
  GroupCommit(const std::vector<std::string>& directories, Committed committed,
              size_t maxPending = 256);
  // Commits what is still waiting.
  ~GroupCommit();
  GroupCommit(const GroupCommit&) = delete;
  GroupCommit& operator=(const GroupCommit&) = delete;

  // A complete file whose descriptor is still open in it.
  void submit(size_t job, std::unique_ptr<ReplacementFile> file);
  // Closes the replaced files of the commits so far, whose freeing thus
  // falls to the caller's thread instead of the committing ones.
  void freeReplaced();

 private:
  struct Pending {
    size_t job;
    std::unique_ptr<ReplacementFile> file;
    unsigned long long device;  // of the file system that holds it
  };
  void run();
  void commitGroup(std::vector<Pending>& group);
  void commitOne(Pending& p, const std::map<unsigned long long, bool>& written);
  std::map<unsigned long long, bool> writeOut(const std::vector<Pending>& group);

  Committed committed_;
  size_t maxPending_;
  bool syncfsReportsFailures_;
  std::map<unsigned long long, int> watches_;  // a directory descriptor per file system
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Pending> pending_;
  size_t holding_ = 0;         // files submitted and still holding descriptors
  std::vector<int> replaced_;  // descriptors of the files replaced so far
  bool stopping_ = false;
  std::thread thread_;  // last: started once the rest is ready
};

}  // namespace korva
