#pragma once
// The console services both programs use: the screen model, the keyboard
// with the F10 trap, sounds, pauses and time. Program logic talks only to
// this class; the Terminal behind it is ncurses or headless.
#include <deque>
#include <string>
#include <string_view>

#include "platform/terminal/f10_trap.h"
#include "platform/terminal/keys.h"
#include "platform/terminal/screen.h"
#include "platform/terminal/terminal.h"

namespace korva {

// Display profile: monochrome or colour, chosen once at start-up.
struct DisplayProfile {
  bool monochrome = false;
  int highlightForeground() const { return monochrome ? 0 : 1; }
};

class Console {
 public:
  explicit Console(Terminal& terminal);

  Screen& screen() { return screen_; }
  Terminal& terminal() { return terminal_; }
  F10Trap& trap() { return trap_; }
  DisplayProfile& profile() { return profile_; }

  // Colours: normal 7 on 1, highlight (profile's foreground on 7) and
  // blinking highlight.
  void normalColours() { screen_.setColours(7, 1); }
  void highlightColours() { screen_.setColours(profile_.highlightForeground(), 7); }
  void blinkingHighlightColours() { screen_.setColours(profile_.highlightForeground() + 16, 7); }

  void locate(int row, int col) { screen_.locate(row, col); }
  void print(std::string_view text, bool lineEnd = true);
  void printAt(int row, int col, std::string_view text, bool lineEnd = false);
  void clear();
  void showCursor(bool visible) { screen_.setCursorVisible(visible); }
  // The status line in the current colours, cursor left where it was.
  void showStatus(std::string_view text);

  // A boundary between steps of work: looks at the keyboard once (an F10
  // is recorded while the trap is armed, other keys stay typed ahead) and
  // fires the trap when a press is recorded.
  void checkTrap();
  // Key poll: returns at once, kNoKey when no key waits. With the trap
  // armed an F10 is recorded and the trap fires instead.
  Key poll();
  // Waits for a key (timeoutTicks < 0: without end; kNoKey on timeout).
  // With the trap armed an F10 is recorded and the trap fires.
  Key waitKey(long timeoutTicks = -1);
  // Waits until the space bar is pressed; every other key is ignored.
  void waitForSpace();
  void flushTypeAhead();
  // Prints the prompt, echoes typing (at most 255 characters, backspace
  // edits), ends at Enter and moves to the next line. An F10 while the
  // trap is armed is recorded; the trap fires once Enter ends the input.
  std::string lineInput(std::string_view prompt);

  void beep();
  void tone(int hz, int ticks);
  void pause(int units);
  long ticks() { return terminal_.ticks(); }
  ClockReading clock() { return terminal_.clock(); }
  void present(bool now = false) { terminal_.present(screen_, now); }

 private:
  Key takeKey(Key k);
  // The oldest key seen at a work boundary and kept for later, if any.
  Key takeTypedAhead();

  Terminal& terminal_;
  Screen screen_;
  F10Trap trap_;
  DisplayProfile profile_;
  std::deque<Key> typedAhead_;
};

}  // namespace korva
