#pragma once
// A backend that shows the screen model and delivers keys, sounds, time.
// Two exist: the ncurses backend for real use and the headless backend for
// tests and automation (key script on standard input, snapshots on output).
#include <string>
#include <vector>

#include "platform/devices/clock_reading.h"
#include "platform/terminal/keys.h"
#include "platform/terminal/screen.h"

namespace korva {

class Terminal {
 public:
  virtual ~Terminal() = default;

  // Shows the model. The backend may defer the drawing (it redraws at most
  // about 60 times a second) unless `now` is set; it always draws before it
  // waits for a key.
  virtual void present(const Screen& screen, bool now = false) = 0;
  // A look at the keyboard at a boundary between steps of work: returns at
  // once, with a key when one is there (typed ahead, or due by the script).
  virtual Key look(const Screen& screen) = 0;
  // The program waits for a key. timeoutTicks < 0 waits without end;
  // otherwise returns kNoKey once that many ticks have passed.
  virtual Key waitKey(const Screen& screen, long timeoutTicks = -1) = 0;
  // Drops every key typed ahead.
  virtual void flushTypeAhead() = 0;

  virtual void beep() = 0;
  virtual void tone(int hz, int ticks) = 0;
  // Pauses for whole pause units (about a quarter second each).
  virtual void pause(int units) = 0;

  // Monotonic clock ticks of 1/18.2 second.
  virtual long ticks() = 0;
  virtual ClockReading clock() = 0;

  // True when the display has no colours (the monochrome profile).
  virtual bool monochrome() const { return false; }

  // Gives the terminal back to the shell (before the program ends or
  // starts its sibling). Safe to call more than once.
  virtual void restore(const Screen& screen) = 0;
  // Extra options the sibling program needs to go on where this one stops
  // (the headless backend passes on a script token it has in hand).
  virtual std::vector<std::string> handOverOptions() { return {}; }
};

// Thrown by the headless backend when the key script runs out while the
// program waits for a key; the program ends with exit status 3.
struct ScriptExhausted {};

}  // namespace korva
