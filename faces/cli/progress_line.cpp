/*
 * Draws and erases the progress line. Workers hand over the current program through started()
 * under the mutex; finished() and tick() decide whether a redraw is due, and draw() copies the
 * shared fields under the same mutex before writing. The done count, the time of the last draw and
 * the shown flag have no lock, so finished(), tick() and clear() belong to one thread.
 */
#include "faces/cli/progress_line.h"

#include <algorithm>

namespace korva {

namespace {

constexpr size_t kLineWidth = 79;
constexpr const char* kEraseLine = "\r\x1b[K";

}  // namespace

double ProgressLine::steadySeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

ProgressLine::ProgressLine(const CommandContext& ctx, size_t total, Clock clock)
    : ctx_(ctx), total_(total), clock_(std::move(clock)), start_(clock_()) {}

std::string ProgressLine::text(size_t done, size_t total, const std::string& name, int percent) {
  std::string line = std::to_string(done) + "/" + std::to_string(total) + " " + name;
  std::string share = percent >= 0 ? " " + std::to_string(percent) + "%" : "";
  // Cuts the name and keeps the share: with " 50%" the rest is cut to 75 characters.
  if (line.size() + share.size() > kLineWidth) line.resize(kLineWidth - share.size());
  return line + share;
}

void ProgressLine::started(const std::string& name, uint64_t size,
                           std::shared_ptr<std::atomic<uint64_t>> bytesRead) {
  std::lock_guard lock(mutex_);
  name_ = name;
  size_ = size;
  bytesRead_ = std::move(bytesRead);
}

void ProgressLine::finished() {
  ++done_;
  tick();
}

void ProgressLine::tick() {
  if (!ctx_.errorIsTerminal) return;
  double now = clock_();
  // A delay of 0 skips this test and draws at once.
  if (now - start_ <= ctx_.progressDelay && ctx_.progressDelay > 0) return;
  // A negative lastDraw_ means nothing was drawn yet, so the first draw has no interval to wait
  // for.
  if (lastDraw_ >= 0 && now - lastDraw_ < 0.1) return;
  lastDraw_ = now;
  draw();
}

void ProgressLine::draw() {
  std::string name;
  int percent = -1;
  {
    std::lock_guard lock(mutex_);
    name = name_;
    if (size_ > 0 && bytesRead_) {
      // Capped at the size, so a count that runs past it still shows 100%.
      uint64_t read = std::min<uint64_t>(bytesRead_->load(std::memory_order_relaxed), size_);
      percent = static_cast<int>(read * 100 / size_);
    }
  }
  ctx_.writeError(kEraseLine + text(done_, total_, name, percent));
  shown_ = true;
}

void ProgressLine::clear() {
  if (!shown_) return;
  ctx_.writeError(kEraseLine);
  shown_ = false;
}

}  // namespace korva
