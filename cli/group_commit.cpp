#include "cli/group_commit.h"

#include <sys/stat.h>
#include <unistd.h>

#include <set>

namespace korva {

namespace {

// Has each file system that holds two or more of the files write out
// everything it holds. Only an acceleration: the result is ignored, since
// each file's own sync afterwards is what tells whether it is on the disk.
void writeOutTogether(const std::vector<int>& descriptors) {
  std::set<dev_t> seen, synced;
  for (int fd : descriptors) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) continue;
    if (!seen.insert(st.st_dev).second && synced.insert(st.st_dev).second) (void)::syncfs(fd);
  }
}

}  // namespace

GroupCommit::GroupCommit(Committed committed, size_t maxPending)
    : committed_(std::move(committed)),
      maxPending_(maxPending == 0 ? 1 : maxPending),
      thread_([this] { run(); }) {}

GroupCommit::~GroupCommit() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void GroupCommit::submit(size_t job, std::unique_ptr<ReplacementFile> file) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return pending_.size() < maxPending_; });
  pending_.push_back({job, std::move(file)});
  lock.unlock();
  changed_.notify_all();
}

void GroupCommit::run() {
  std::vector<Pending> group;
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [this] { return stopping_ || !pending_.empty(); });
      if (pending_.empty()) return;
      group.swap(pending_);
    }
    changed_.notify_all();  // room for the submitters again
    commitGroup(group);
    group.clear();
  }
}

void GroupCommit::commitGroup(std::vector<Pending>& group) {
  std::vector<int> descriptors;
  for (const Pending& p : group) descriptors.push_back(p.file->descriptor());
  writeOutTogether(descriptors);
  for (Pending& p : group) {
    std::string error;
    try {
      p.file->commit();
    } catch (const OutputError& e) {
      error = e.what();
    }
    p.file.reset();  // an uncommitted file removes its temporary
    committed_(p.job, error);
  }
}

}  // namespace korva
