#pragma once
// The headless backend: keys come from a script, the screen goes to a
// snapshot log. Script syntax: characters stand for themselves (line ends
// in the script are ignored); <F1>..<F10>, <ENTER>, <SPACE>, <ESC>, <BS>,
// <NUL> name keys; <TICKS n> lets n clock ticks pass; <WORK n> makes the
// next key be pressed at the n-th look at a work boundary from now (a
// <SNAP> or <ATTRS> after it is taken there, in the middle of the work);
// <AHEAD>..</AHEAD> holds keys typed ahead; <SNAP> and <ATTRS> write a
// snapshot when the program next waits or pauses.
//
// The script is read one byte at a time and never past the token in hand,
// so that a sibling program started from this one reads on exactly where
// this one stopped; a token in hand is passed on as carried text.
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/terminal/terminal.h"

namespace korva {

class HeadlessTerminal : public Terminal {
 public:
  // readByte returns the next script byte or -1 at the end; write takes
  // snapshot text. carry is script text to read before the input.
  HeadlessTerminal(std::function<int()> readByte, std::function<void(const std::string&)> write,
                   std::string carry, std::string fixedClock);
  // Reads standard input and writes standard output.
  static std::unique_ptr<HeadlessTerminal> onStandardStreams(std::string carry,
                                                             std::string fixedClock);

  void present(const Screen& screen, bool) override { lastScreen_ = &screen; }
  Key look(const Screen& screen) override;
  Key waitKey(const Screen& screen, long timeoutTicks) override;
  void flushTypeAhead() override;
  void beep() override { ++beeps_; }
  void tone(int, int) override { ++tones_; }
  // Time passes: keys typed ahead in the script are read, and snapshots
  // that come next are written (so a banner can be seen).
  void pause(int units) override;
  long ticks() override { return ticks_; }
  ClockReading clock() override;
  void restore(const Screen& screen) override;
  std::vector<std::string> handOverOptions() override;

  int beeps() const { return beeps_; }
  int tones() const { return tones_; }
  static std::string snapshot(const Screen& screen, bool withAttrs);

 private:
  enum class Kind { Key, Ticks, Work, Snap, Attrs, End };
  struct Token {
    Kind kind = Kind::End;
    Key key = kNoKey;
    long number = 0;
  };

  int nextByte();
  std::optional<Token> parseNamed(const std::string& name);
  Token readToken();
  Token readRawToken();
  void fill();
  Key readKeyToken();
  Key deliverWorkKey(const Screen& screen);
  std::string tokenText(const Token& t) const;

  std::function<int()> readByte_;
  std::function<void(const std::string&)> write_;
  std::string carry_;
  size_t carryPos_ = 0;
  std::string fixedClock_;
  std::deque<Key> queuedChars_;  // keys from a '<' that began no token
  bool lessPending_ = false;     // a '<' read after them may begin a token
  std::deque<Key> typeAhead_;
  std::optional<Token> hand_;
  long workCountdown_ = 0;
  Key workKey_ = kNoKey;
  long ticks_ = 0;
  int beeps_ = 0;
  int tones_ = 0;
  bool restored_ = false;
  const Screen* lastScreen_ = nullptr;
};

}  // namespace korva
