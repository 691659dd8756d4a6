#pragma once
// An interrupted command (Ctrl-C, kill, a closed terminal) leaves no
// temporary file: while a command runs, a watcher thread takes SIGINT,
// SIGTERM and SIGHUP, removes every temporary file still registered, and
// then ends the program by the same signal, so that the shell sees it.
// The files that the temporary files would have replaced stay untouched.
#include <sys/types.h>

#include <csignal>
#include <mutex>
#include <set>
#include <string>
#include <thread>

namespace korva {

// The temporary files that exist at the moment (any thread may add or
// drop one).
class TemporaryFiles {
 public:
  // Creates the file (open(2) with these flags and mode) and registers it
  // in one step, so that an interruption either finds it registered or
  // comes before it exists; after removeAll() nothing more is created
  // (-1, errno EINTR). Returns the descriptor, or -1 with errno set.
  int create(const std::string& path, int flags, mode_t mode);
  // Makes `path` a new name of the file `existing` (link(2)) and registers
  // it in one step, as create() does; returns link's result.
  int link(const std::string& existing, const std::string& path);
  void add(const std::string& path);
  void drop(const std::string& path);
  // Unlinks them all; called by the watcher before the program ends.
  void removeAll();

 private:
  std::mutex mutex_;
  std::set<std::string> paths_;
  bool removed_ = false;  // the program is ending by a signal
};

class InterruptWatch {
 public:
  // Blocks the signals in this thread and in every thread started after
  // it, and starts the watcher.
  explicit InterruptWatch(TemporaryFiles& files);
  // Stops the watcher and unblocks the signals.
  ~InterruptWatch();
  InterruptWatch(const InterruptWatch&) = delete;
  InterruptWatch& operator=(const InterruptWatch&) = delete;

 private:
  TemporaryFiles& files_;
  sigset_t watched_{};
  sigset_t previous_{};
  std::thread watcher_;
};

}  // namespace korva
