/*
 * Turns a script of characters and <...> tokens into key presses, clock ticks and screen
 * snapshots. Bytes come from the carried text first, then from readByte_; readRawToken makes
 * tokens of them, readToken moves typed-ahead keys into typeAhead_, and fill keeps at most one
 * other token in hand_. look, waitKey and pause consume that token, each accepting different
 * kinds. A key meant for the middle of work waits in workKey_ while looks count workCountdown_
 * down. handOverOptions writes all that was read but not used back as script text, so any new
 * reading state must be added there too.
 */
#include "platform/terminal/headless_terminal.h"

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <ctime>

#include "platform/devices/pc_charset.h"
#include "platform/devices/system_clock.h"

namespace korva {

namespace {

// The result is optional because NUL is a real key with the value 0. F0 and F11 are refused and so
// stay plain text.
std::optional<Key> namedKey(const std::string& name) {
  if (name == "ENTER") return kEnter;
  if (name == "SPACE") return kSpace;
  if (name == "ESC") return kEscape;
  if (name == "BS") return kBackspace;
  if (name == "NUL") return 0;
  if (name.size() >= 2 && name[0] == 'F') {
    int n = 0;
    for (size_t i = 1; i < name.size(); ++i) {
      if (!std::isdigit(static_cast<unsigned char>(name[i]))) return std::nullopt;
      n = n * 10 + (name[i] - '0');
      // Stopping here also keeps n from overflowing on a long row of digits: F9999999999 ends at n
      // = 99.
      if (n > 10) return std::nullopt;
    }
    if (n >= 1 && n <= 10) return functionKey(n);
  }
  return std::nullopt;
}

// A <WORK n> may also be followed by <SNAP> or <ATTRS>: a snapshot taken
// at the n-th look, in the middle of the work.
constexpr Key kWorkSnap = -10;
// Both markers travel in workKey_ in place of a key, so they must differ from kNoKey (-1) and from
// real keys, which are 0 or more.
constexpr Key kWorkAttrs = -11;

// The markers of keys typed ahead, <AHEAD> and </AHEAD>, among the tokens.
constexpr Key kAheadOpen = -2;
constexpr Key kAheadClose = -3;

// The reverse of reading: text that yields the same key when a sibling reads it. Enter must be
// spelled out, since a bare carriage return in a script is skipped.
std::string keyText(Key k) {
  switch (k) {
    case kWorkSnap:
      return "<SNAP>";
    case kWorkAttrs:
      return "<ATTRS>";
    case kEnter:
      return "<ENTER>";
    case kSpace:
      return "<SPACE>";
    case kEscape:
      return "<ESC>";
    case kBackspace:
      return "<BS>";
    case 0:
      return "<NUL>";
    default:
      break;
  }
  if (isFunctionKey(k)) return "<F" + std::to_string(functionKeyNumber(k)) + ">";
  if (k == '<') return "<";
  return std::string(1, static_cast<char>(k));
}

}  // namespace

HeadlessTerminal::HeadlessTerminal(std::function<int()> readByte,
                                   std::function<void(const std::string&)> write, std::string carry,
                                   std::string fixedClock)
    : readByte_(std::move(readByte)),
      write_(std::move(write)),
      carry_(std::move(carry)),
      fixedClock_(std::move(fixedClock)) {}

std::unique_ptr<HeadlessTerminal> HeadlessTerminal::onStandardStreams(std::string carry,
                                                                      std::string fixedClock) {
  // Reads single bytes without a buffer, so nothing beyond the current byte is taken from the
  // descriptor and a sibling can read on from there. End of input and errors other than EINTR both
  // give -1.
  auto readByte = [] {
    unsigned char c;
    for (;;) {
      ssize_t n = ::read(0, &c, 1);
      if (n == 1) return static_cast<int>(c);
      if (n < 0 && errno == EINTR) continue;
      return -1;
    }
  };
  auto write = [](const std::string& text) {
    size_t done = 0;
    // write may take only part of the text, so the rest is offered again; on an error the
    // remainder is dropped.
    while (done < text.size()) {
      ssize_t n = ::write(1, text.data() + done, text.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return;
      done += static_cast<size_t>(n);
    }
  };
  return std::make_unique<HeadlessTerminal>(readByte, write, std::move(carry),
                                            std::move(fixedClock));
}

int HeadlessTerminal::nextByte() {
  // The cast keeps bytes from 128 up positive; as a negative char they would look like the end of
  // the script.
  if (carryPos_ < carry_.size()) return static_cast<unsigned char>(carry_[carryPos_++]);
  return readByte_();
}

std::optional<HeadlessTerminal::Token> HeadlessTerminal::parseNamed(const std::string& name) {
  if (auto k = namedKey(name)) return Token{.kind = Kind::Key, .key = *k};
  if (name == "SNAP") return Token{.kind = Kind::Snap};
  if (name == "ATTRS") return Token{.kind = Kind::Attrs};
  auto numbered = [&](const std::string& word, Kind kind) -> std::optional<Token> {
    if (name.rfind(word + " ", 0) != 0) return std::nullopt;
    std::string digits = name.substr(word.size() + 1);
    // At most nine digits, so the value (up to 999999999) fits a long and stol cannot throw.
    if (digits.empty() || digits.size() > 9) return std::nullopt;
    for (char c : digits)
      if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    return Token{.kind = kind, .number = std::stol(digits)};
  };
  if (auto t = numbered("TICKS", Kind::Ticks)) return t;
  if (auto t = numbered("WORK", Kind::Work)) return t;
  return std::nullopt;
}

// One token. <AHEAD> and </AHEAD> come back as Kind::Key tokens with the
// marker values kAheadOpen and kAheadClose, which no key has; readToken
// takes them and gathers the keys between them into the type-ahead.
HeadlessTerminal::Token HeadlessTerminal::readRawToken() {
  // Characters of a failed token go out first and are not examined again; a pending '<' came after
  // them in the script, so it has to wait until the queue is empty.
  if (!queuedChars_.empty()) {
    Key k = queuedChars_.front();
    queuedChars_.pop_front();
    return Token{.kind = Kind::Key, .key = k};
  }
  for (;;) {
    int c = '<';
    if (lessPending_) {
      lessPending_ = false;
    } else {
      c = nextByte();
    }
    if (c < 0) return Token{.kind = Kind::End};
    if (c == '\r' || c == '\n') continue;
    if (c != '<') return Token{.kind = Kind::Key, .key = c};
    std::string name;
    for (;;) {
      int d = nextByte();
      // For "<a<ENTER>" this returns '<', queues the a and remembers the second '<', which then
      // opens <ENTER>.
      if (d == '<') {
        // The first '<' began no token; this one may.
        for (char ch : name) queuedChars_.push_back(static_cast<unsigned char>(ch));
        lessPending_ = true;
        return Token{.kind = Kind::Key, .key = '<'};
      }
      // The length limit bounds how far a '<' without its '>' reads ahead. The longest valid name,
      // WORK with nine digits, has 14 characters. A line end met here is dropped, as elsewhere in
      // the script.
      if (d < 0 || d == '\r' || d == '\n' || name.size() > 16) {
        // Not a token: the characters stand for themselves.
        for (char ch : name) queuedChars_.push_back(static_cast<unsigned char>(ch));
        if (d >= 0 && d != '\r' && d != '\n') queuedChars_.push_back(d);
        return Token{.kind = Kind::Key, .key = '<'};
      }
      if (d == '>') break;
      name.push_back(static_cast<char>(d));
    }
    if (name == "AHEAD" || name == "/AHEAD") {
      return Token{.kind = Kind::Key, .key = name == "AHEAD" ? kAheadOpen : kAheadClose};
    }
    if (auto t = parseNamed(name)) return *t;
    // A closed but unknown name, such as <F0>, comes out as '<', 'F', '0', '>'.
    for (char ch : name) queuedChars_.push_back(static_cast<unsigned char>(ch));
    queuedChars_.push_back('>');
    return Token{.kind = Kind::Key, .key = '<'};
  }
}

HeadlessTerminal::Token HeadlessTerminal::readToken() {
  for (;;) {
    Token t = readRawToken();
    if (t.kind == Kind::Key && t.key == kAheadOpen) {
      // Keys typed ahead, up to </AHEAD>.
      for (;;) {
        Token a = readRawToken();
        // The end of the script closes an unfinished group as well, or this loop would never end.
        if (a.kind == Kind::End || (a.kind == Kind::Key && a.key == kAheadClose)) break;
        // Only real keys can be typed ahead: ticks, work and snapshot tokens inside the group are
        // dropped, and the sign test drops a nested <AHEAD>.
        if (a.kind == Kind::Key && a.key >= 0) typeAhead_.push_back(a.key);
      }
      continue;
    }
    if (t.kind == Kind::Key && t.key == kAheadClose) continue;
    return t;
  }
}

// Reading a token may also fill typeAhead_, so callers that want the keys typed ahead call this
// before they look there.
void HeadlessTerminal::fill() {
  if (!hand_) hand_ = readToken();
}

// Finds what a <WORK n> applies to, discarding ticks and further work tokens on the way. At the
// end of the script it gives kNoKey, which leaves no work key pending.
Key HeadlessTerminal::readKeyToken() {
  for (;;) {
    Token t = readToken();
    if (t.kind == Kind::Key) return t.key;
    if (t.kind == Kind::Snap) return kWorkSnap;
    if (t.kind == Kind::Attrs) return kWorkAttrs;
    if (t.kind == Kind::End) return kNoKey;
  }
}

// A work key that is a snapshot marker writes the snapshot instead.
Key HeadlessTerminal::deliverWorkKey(const Screen& screen) {
  Key k = workKey_;
  // Cleared before delivery, so the key or snapshot comes only once.
  workKey_ = kNoKey;
  if (k == kWorkSnap || k == kWorkAttrs) {
    write_(snapshot(screen, k == kWorkAttrs));
    return kNoKey;
  }
  return k;
}

// Keys typed ahead come first, and a look that returns one does not count towards the work. A
// plain key in hand is not returned: it stays for the next waitKey.
Key HeadlessTerminal::look(const Screen& screen) {
  fill();
  if (!typeAhead_.empty()) {
    Key k = typeAhead_.front();
    typeAhead_.pop_front();
    return k;
  }
  // Only one work key is pending at a time; a second <WORK n> stays in hand until the first is
  // delivered.
  if (workKey_ == kNoKey && hand_->kind == Kind::Work) {
    workCountdown_ = hand_->number;
    hand_.reset();
    workKey_ = readKeyToken();
    fill();
  }
  // The look that reads the token counts too: <WORK 3>x goes 2, 1, 0 and gives x at the third
  // look. <WORK 0> acts like <WORK 1>.
  if (workKey_ != kNoKey && --workCountdown_ <= 0) return deliverWorkKey(screen);
  return kNoKey;
}

// Time moves only through <TICKS n>, so the timeout can end the wait only there; a key that comes
// before any ticks is returned whatever the limit. A negative timeoutTicks means no limit.
Key HeadlessTerminal::waitKey(const Screen& screen, long timeoutTicks) {
  long start = ticks_;
  // Marks a work key read during this wait. It belongs to the looks after the wait, so the check
  // below must not press it at once.
  bool workReadHere = false;
  for (;;) {
    if (!typeAhead_.empty()) {
      Key k = typeAhead_.front();
      typeAhead_.pop_front();
      return k;
    }
    if (workKey_ != kNoKey && !workReadHere) {
      // The program waits before the work the key was meant for: the key
      // is pressed now.
      Key k = deliverWorkKey(screen);
      if (k != kNoKey) return k;
      continue;
    }
    fill();
    Token t = *hand_;
    switch (t.kind) {
      case Kind::End:
        // The End token stays in hand, so a further wait ends the same way. Setting restored_
        // keeps restore from writing this last snapshot again.
        write_(snapshot(screen, false));
        restored_ = true;
        throw ScriptExhausted{};
      case Kind::Snap:
      case Kind::Attrs:
        hand_.reset();
        write_(snapshot(screen, t.kind == Kind::Attrs));
        break;
      case Kind::Ticks:
        hand_.reset();
        ticks_ += t.number;
        // With a limit of 9, <TICKS 10> ends the wait, and the clock still moves by the full 10.
        if (timeoutTicks >= 0 && ticks_ - start >= timeoutTicks) return kNoKey;
        break;
      case Kind::Work:
        hand_.reset();
        workCountdown_ = t.number;
        workKey_ = readKeyToken();
        workReadHere = true;
        break;
      case Kind::Key:
        hand_.reset();
        return t.key;
    }
  }
}

// The length is ignored and ticks_ does not move. Before the first present there is no screen to
// show, so a snapshot token stays in hand for a later wait.
void HeadlessTerminal::pause(int) {
  for (;;) {
    fill();
    if (!lastScreen_ || (hand_->kind != Kind::Snap && hand_->kind != Kind::Attrs)) return;
    bool attrs = hand_->kind == Kind::Attrs;
    hand_.reset();
    write_(snapshot(*lastScreen_, attrs));
  }
}

void HeadlessTerminal::flushTypeAhead() {
  fill();  // keys typed ahead so far are read, then dropped
  typeAhead_.clear();
}

ClockReading HeadlessTerminal::clock() {
  // The fixed form is ten characters of date, one separator and eight of time, 19 in all; text of
  // another length selects the system clock.
  if (fixedClock_.size() == 19)
    return {.date = fixedClock_.substr(0, 10), .time = fixedClock_.substr(11, 8)};
  return systemClock();
}

void HeadlessTerminal::restore(const Screen& screen) {
  if (restored_) return;
  restored_ = true;
  write_(snapshot(screen, false));
}

std::string HeadlessTerminal::tokenText(const Token& t) const {
  switch (t.kind) {
    case Kind::Key:
      return keyText(t.key);
    case Kind::Ticks:
      return "<TICKS " + std::to_string(t.number) + ">";
    case Kind::Work:
      return "<WORK " + std::to_string(t.number) + ">";
    case Kind::Snap:
      return "<SNAP>";
    case Kind::Attrs:
      return "<ATTRS>";
    case Kind::End:
      return "";
  }
  return "";
}

// The pieces are joined in the order they would be used or read, so the sibling's reader rebuilds
// the same state. The work count is what remains: <WORK 3>x after one look is passed on as <WORK
// 2>x.
std::vector<std::string> HeadlessTerminal::handOverOptions() {
  std::string text;
  if (!typeAhead_.empty()) {
    text += "<AHEAD>";
    for (Key k : typeAhead_) text += keyText(k);
    text += "</AHEAD>";
  }
  if (workKey_ != kNoKey)
    text += "<WORK " + std::to_string(workCountdown_) + ">" + keyText(workKey_);
  if (hand_) text += tokenText(*hand_);
  for (Key k : queuedChars_) text += keyText(k);
  if (lessPending_) text += "<";
  text += carry_.substr(carryPos_);
  if (text.empty()) return {};
  return {"--headless-carry", text};
}

// Writes a header with the 1-based cursor position and then the 25 rows as UTF-8. With attributes,
// 25 rows of two hex digits per cell follow, high half first, so 0x17 is "17".
std::string HeadlessTerminal::snapshot(const Screen& screen, bool withAttrs) {
  std::string out =
      "--- screen " + std::to_string(screen.row()) + "," + std::to_string(screen.col()) + "\n";
  for (int r = 1; r <= kRows; ++r) {
    for (int c = 1; c <= kCols; ++c) out += pcCharToUtf8(screen.cell(r, c).ch);
    out += '\n';
  }
  if (withAttrs) {
    static const char* hex = "0123456789ABCDEF";
    for (int r = 1; r <= kRows; ++r) {
      for (int c = 1; c <= kCols; ++c) {
        uint8_t a = screen.cell(r, c).attr;
        out += hex[a >> 4];
        out += hex[a & 15];
      }
      out += '\n';
    }
  }
  return out;
}

}  // namespace korva
