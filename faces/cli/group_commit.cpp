#include "faces/cli/group_commit.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <system_error>

namespace korva {

namespace {

constexpr size_t kRenamingThreads = 4;
constexpr size_t kFilesPerRenamingThread = 8;

// Linux reports the write failures of a file system to syncfs from 5.8 on;
// before, syncfs says nothing of them.
bool kernelReportsSyncfsFailures() {
  utsname name{};
  if (::uname(&name) != 0) return false;
  char* end = nullptr;
  long major = std::strtol(name.release, &end, 10);
  long minor = *end == '.' ? std::strtol(end + 1, nullptr, 10) : 0;
  return major > 5 || (major == 5 && minor >= 8);
}

unsigned long long deviceOf(int fd) {
  struct stat st {};
  return ::fstat(fd, &st) == 0 ? st.st_dev : ~0ULL;
}

}  // namespace

GroupCommit::GroupCommit(const std::vector<std::string>& directories, Committed committed,
                         size_t maxPending)
    : committed_(std::move(committed)),
      maxPending_(maxPending == 0 ? 1 : maxPending),
      syncfsReportsFailures_(kernelReportsSyncfsFailures()) {
  for (const std::string& directory : directories) {
    int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) continue;  // its files are synced one by one
    if (!watches_.emplace(deviceOf(fd), fd).second) ::close(fd);
  }
  thread_ = std::thread([this] { run(); });
}

GroupCommit::~GroupCommit() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
  freeReplaced();
  for (const auto& [device, fd] : watches_) ::close(fd);
}

void GroupCommit::submit(size_t job, std::unique_ptr<ReplacementFile> file) {
  unsigned long long device = deviceOf(file->descriptor());
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return holding_ < maxPending_; });
  ++holding_;
  pending_.push_back({job, std::move(file), device});
  lock.unlock();
  changed_.notify_all();
}

void GroupCommit::freeReplaced() {
  for (;;) {
    int fd;
    {
      std::lock_guard lock(mutex_);
      if (replaced_.empty()) return;
      fd = replaced_.back();
      replaced_.pop_back();
    }
    ::close(fd);
    {
      std::lock_guard lock(mutex_);
      --holding_;
    }
    changed_.notify_all();  // room for a submitter again
  }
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
    commitGroup(group);
    group.clear();
  }
}

// Has each file system holding two or more of the group's files write out
// everything; tells for each file system whether that is known to have
// succeeded for every file on it. A file system with one file of the group
// is left to that file's own sync.
std::map<unsigned long long, bool> GroupCommit::writeOut(const std::vector<Pending>& group) {
  std::map<unsigned long long, std::vector<int>> descriptors;
  for (const Pending& p : group) descriptors[p.device].push_back(p.file->descriptor());
  std::map<unsigned long long, bool> written;
  for (const auto& [device, fds] : descriptors) {
    if (fds.size() < 2) continue;
    auto watch = watches_.find(device);
    if (watch != watches_.end() && syncfsReportsFailures_) {
      written[device] = ::syncfs(watch->second) == 0;
    } else {
      (void)::syncfs(fds.front());  // each file's own sync then has little left to do
    }
  }
  return written;
}

void GroupCommit::commitOne(Pending& p, const std::map<unsigned long long, bool>& written) {
  auto w = written.find(p.device);
  std::string error;
  try {
    p.file->commit(w != written.end() && w->second);
  } catch (const OutputError& e) {
    error = e.what();
  }
  int replaced = p.file->takeReplaced();
  p.file.reset();  // an uncommitted file removes its temporary
  committed_(p.job, error);
  {
    std::lock_guard lock(mutex_);
    if (replaced >= 0) {
      replaced_.push_back(replaced);  // still held, until freeReplaced
    } else {
      --holding_;
    }
  }
  changed_.notify_all();  // room for a submitter again
}

// The renames of a large group are shared among a few threads, which then
// free the files replaced so far (freeing a file makes the file system wait
// several times, and the waits of different files overlap).
void GroupCommit::commitGroup(std::vector<Pending>& group) {
  std::map<unsigned long long, bool> written = writeOut(group);
  std::atomic<size_t> next{0};
  auto commitSome = [&] {
    for (size_t i; (i = next.fetch_add(1)) < group.size();) commitOne(group[i], written);
    freeReplaced();
  };
  size_t helpers = std::min(kRenamingThreads - 1, group.size() / kFilesPerRenamingThread);
  std::vector<std::jthread> threads;
  for (size_t t = 0; t < helpers; ++t) {
    try {
      threads.emplace_back(commitSome);
    } catch (const std::system_error&) {
      break;  // no room for another thread: this one does the rest
    }
  }
  commitSome();
}

}  // namespace korva
