/*
 * Keeps a set of temporary paths and a thread that waits for ending signals, unlinks those paths
 * and raises the signal again. Creation and removal share one mutex, so a file made through the
 * set is either registered before the removal or refused after it.
 */
#include "faces/cli/interruption.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <cerrno>

namespace korva {

namespace {

// The watcher's own wake-up when the command has ended.
constexpr int kStopWatching = SIGUSR1;

}  // namespace

int TemporaryFiles::create(const std::string& path, int flags, mode_t mode) {
  std::lock_guard lock(mutex_);
  if (removed_) {
    errno = EINTR;
    return -1;
  }
  int fd = ::open(path.c_str(), flags, mode);
  // Registered only on success: a name already taken under O_EXCL belongs to another file and must
  // not be unlinked later.
  if (fd >= 0) paths_.insert(path);
  return fd;
}

int TemporaryFiles::link(const std::string& existing, const std::string& path) {
  std::lock_guard lock(mutex_);
  if (removed_) {
    errno = EINTR;
    return -1;
  }
  int result = ::link(existing.c_str(), path.c_str());
  if (result == 0) paths_.insert(path);
  return result;
}

void TemporaryFiles::add(const std::string& path) {
  std::lock_guard lock(mutex_);
  paths_.insert(path);
}

void TemporaryFiles::drop(const std::string& path) {
  std::lock_guard lock(mutex_);
  paths_.erase(path);
}

void TemporaryFiles::removeAll() {
  std::lock_guard lock(mutex_);
  for (const std::string& path : paths_) ::unlink(path.c_str());
  paths_.clear();
  removed_ = true;
}

InterruptWatch::InterruptWatch(TemporaryFiles& files) : files_(files) {
  sigemptyset(&watched_);
  for (int s : {SIGINT, SIGTERM, SIGHUP, kStopWatching}) sigaddset(&watched_, s);
  // Must precede the thread, which inherits this mask; sigwait needs its signals blocked.
  pthread_sigmask(SIG_BLOCK, &watched_, &previous_);
  watcher_ = std::thread([this] {
    int signal = 0;
    while (sigwait(&watched_, &signal) != 0) {
    }
    if (signal == kStopWatching) return;
    files_.removeAll();
    // Ends the program by the signal itself, with its default action.
    std::signal(signal, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    // This thread still blocks the signal, so without this the kill below would stay pending.
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    ::kill(::getpid(), signal);
    for (;;) ::pause();
  });
}

InterruptWatch::~InterruptWatch() {
  pthread_kill(watcher_.native_handle(), kStopWatching);
  watcher_.join();
  // Restored after the join: a SIGINT arriving once the watcher has gone stays pending until here.
  pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

}  // namespace korva
