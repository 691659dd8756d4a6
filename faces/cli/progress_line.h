#pragma once
// The progress line on standard error: programs done of all, the name of
// the program begun last and, when its size is known, the share of its
// bytes read. Drawn only when standard error is a terminal and the work
// has gone on longer than the context's delay, redrawn at most ten times a
// second, and cleared before any other message and at the end.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "faces/cli/command_context.h"

namespace korva {

class ProgressLine {
 public:
  using Clock = std::function<double()>;  // seconds from any fixed start
  ProgressLine(const CommandContext& ctx, size_t total, Clock clock = steadySeconds);

  // A program was begun (from any thread).
  void started(const std::string& name, uint64_t size,
               std::shared_ptr<std::atomic<uint64_t>> bytesRead);
  // One more program is done; redraws when due.
  void finished();
  // Redraws when due.
  void tick();
  // Erases the line when it is shown.
  void clear();
  // How often the line may be redrawn.
  static constexpr std::chrono::milliseconds interval() { return std::chrono::milliseconds(100); }

  // "3/46 PROG.BAS 45%", cut to fit an 80-column line.
  static std::string text(size_t done, size_t total, const std::string& name, int percent);
  static double steadySeconds();

 private:
  void draw();

  const CommandContext& ctx_;
  size_t total_;
  Clock clock_;
  double start_;
  double lastDraw_ = -1;
  bool shown_ = false;
  size_t done_ = 0;
  std::mutex mutex_;
  std::string name_;
  uint64_t size_ = 0;
  std::shared_ptr<std::atomic<uint64_t>> bytesRead_;
};

}  // namespace korva
