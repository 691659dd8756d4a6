/*
 * Joins the screen model, the keyboard and the F10 trap. Keys kept by checkTrap are handed out
 * before the terminal is asked for new ones, which preserves typing order. An F10 met while the
 * trap is armed is recorded instead of being returned.
 */
#include "platform/terminal/console.h"

namespace korva {

namespace {
constexpr size_t kMaxLineInput = 255;
}

Console::Console(Terminal& terminal) : terminal_(terminal) {}

void Console::print(std::string_view text, bool lineEnd) {
  screen_.print(text, lineEnd);
}

void Console::printAt(int row, int col, std::string_view text, bool lineEnd) {
  screen_.locate(row, col);
  screen_.print(text, lineEnd);
}

void Console::clear() {
  screen_.clear();
}

void Console::showStatus(std::string_view text) {
  screen_.showStatus(text);
}

void Console::checkTrap() {
  Key k = terminal_.look(screen_);
  if (k == kF10 && trap_.armed()) {
    trap_.record();
  } else if (k != kNoKey) {
    // An F10 pressed while the trap is not armed is queued too; takeKey tests the trap again when
    // the key is taken out.
    typedAhead_.push_back(k);
  }
  trap_.fireIfPending();
}

// An F10 with the trap armed is recorded and fires the trap (unless held);
// the caller then sees no key.
Key Console::takeKey(Key k) {
  if (k == kF10 && trap_.armed()) {
    trap_.record();
    trap_.fireIfPending();
    return kNoKey;
  }
  return k;
}

Key Console::takeTypedAhead() {
  if (typedAhead_.empty()) return kNoKey;
  Key k = typedAhead_.front();
  typedAhead_.pop_front();
  return k;
}

Key Console::poll() {
  Key k = takeTypedAhead();
  if (k == kNoKey) k = terminal_.look(screen_);
  trap_.fireIfPending();
  return takeKey(k);
}

Key Console::waitKey(long timeoutTicks) {
  trap_.fireIfPending();
  long start = terminal_.ticks();
  for (;;) {
    Key k = takeTypedAhead();
    if (k == kNoKey) {
      long left = -1;
      if (timeoutTicks >= 0) {
        left = timeoutTicks - (terminal_.ticks() - start);
        // A negative rest must not reach the terminal, which would wait without end: 18 ticks
        // allowed and 20 gone gives -2.
        if (left < 0) return kNoKey;
      }
      k = terminal_.waitKey(screen_, left);
      if (k == kNoKey) return kNoKey;
    }
    k = takeKey(k);
    // No key here means that an F10 was swallowed, so the wait goes on with the time left.
    if (k != kNoKey) return k;
  }
}

void Console::waitForSpace() {
  while (waitKey() != kSpace) {
  }
}

void Console::flushTypeAhead() {
  typedAhead_.clear();
  terminal_.flushTypeAhead();
}

std::string Console::lineInput(std::string_view prompt) {
  screen_.print(prompt, false);
  bool wasVisible = screen_.cursorVisible();
  screen_.setCursorVisible(true);
  std::string text;
  for (;;) {
    Key k = takeTypedAhead();
    if (k == kNoKey) k = terminal_.waitKey(screen_, -1);
    if (k == kF10 && trap_.armed()) {
      // Only recorded, so that the trap cannot interrupt a half-typed line.
      trap_.record();
    } else if (k == kEnter) {
      break;
    } else if (k == kBackspace) {
      // Keeps Backspace from erasing the prompt.
      if (text.empty()) continue;
      text.pop_back();
      int row = screen_.row(), col = screen_.col();
      if (col > 1) {
        --col;
      } else if (row > 1) {
        --row;
        // The typed text may have wrapped, so from column 1 the cursor goes back to the last
        // column of the row above.
        col = kCols;
      }
      screen_.locate(row, col);
      screen_.print(" ", false);
      // Printing the blank moved the cursor on, so it is set back again.
      screen_.locate(row, col);
    } else if (k >= 32 && k < kExtended && text.size() < kMaxLineInput) {
      char c = static_cast<char>(k);
      text.push_back(c);
      screen_.print(std::string_view(&c, 1), false);
    }
  }
  screen_.newLine();
  screen_.setCursorVisible(wasVisible);
  trap_.fireIfPending();
  return text;
}

void Console::beep() {
  terminal_.beep();
}

void Console::tone(int hz, int ticks) {
  terminal_.tone(hz, ticks);
}

void Console::pause(int units) {
  // Drawn first because the terminal's pause is not given the screen.
  terminal_.present(screen_, true);
  terminal_.pause(units);
}

}  // namespace korva
