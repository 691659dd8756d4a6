#pragma once
// The F10 trap. While armed, an F10 press is recorded instead of delivered,
// and the handler runs at the next boundary between steps of work. While
// held (the lister's error prompts), a press is recorded but the handler
// waits until the hold ends. Disarming discards a recorded press.
#include <functional>
#include <utility>

namespace korva {

class F10Trap {
 public:
  void setHandler(std::function<void()> handler) { handler_ = std::move(handler); }
  void arm() { armed_ = true; }
  void disarm() {
    armed_ = false;
    pressed_ = false;
  }
  bool armed() const { return armed_; }
  void hold(bool held) { held_ = held; }
  bool held() const { return held_; }
  void record() { pressed_ = true; }
  bool pressed() const { return pressed_; }
  // Runs the handler (which normally throws) when a press is recorded and
  // the trap is armed and not held.
  void fireIfPending() {
    if (armed_ && pressed_ && !held_ && handler_) {
      pressed_ = false;
      handler_();
    }
  }

 private:
  std::function<void()> handler_;
  bool armed_ = false;
  bool held_ = false;
  bool pressed_ = false;
};

}  // namespace korva
