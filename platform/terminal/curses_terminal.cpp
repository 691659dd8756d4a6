#include "platform/terminal/curses_terminal.h"

#define NCURSES_NOMACROS 1
#define NCURSES_WIDECHAR 1
#if __has_include(<ncursesw/curses.h>)
#include <ncursesw/curses.h>
#else
#include <curses.h>
#endif
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <deque>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/devices/pc_charset.h"
#include "platform/terminal/escape_digit_decoder.h"
#include "platform/terminal/platform.h"
#include "platform/devices/system_clock.h"

namespace korva {

// ---- Pure pieces ----------------------------------------------------------

namespace {

constexpr Key scanKey(int scanCode) {
  return kExtended + scanCode;
}

Key translateKeyCode(int code) {
  if (code >= KEY_F(1) && code <= KEY_F(10)) return functionKey(code - KEY_F(0));
  switch (code) {
    case KEY_F(11):
      return scanKey(133);
    case KEY_F(12):
      return scanKey(134);
    case KEY_ENTER:
      return kEnter;
    case KEY_BACKSPACE:
      return kBackspace;
    case KEY_HOME:
      return scanKey(71);
    case KEY_UP:
      return scanKey(72);
    case KEY_PPAGE:
      return scanKey(73);
    case KEY_LEFT:
      return scanKey(75);
    case KEY_RIGHT:
      return scanKey(77);
    case KEY_END:
      return scanKey(79);
    case KEY_DOWN:
      return scanKey(80);
    case KEY_NPAGE:
      return scanKey(81);
    case KEY_IC:
      return scanKey(82);
    case KEY_DC:
      return scanKey(83);
    default:
      return kNoKey;
  }
}

// UTF-8 of one Unicode code point.
std::string utf8Of(int cp) {
  std::string s;
  auto u = static_cast<unsigned>(cp);
  if (u < 0x80) {
    s += static_cast<char>(u);
  } else if (u < 0x800) {
    s += static_cast<char>(0xC0 | (u >> 6));
    s += static_cast<char>(0x80 | (u & 0x3F));
  } else if (u < 0x10000) {
    s += static_cast<char>(0xE0 | (u >> 12));
    s += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (u & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (u >> 18));
    s += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (u & 0x3F));
  }
  return s;
}

// A typed character outside ASCII becomes the PC code that shows it.
Key pcCodeOfCharacter(int cp) {
  std::string u = utf8Of(cp);
  for (int code = 128; code < 256; ++code) {
    if (u == pcCharToUtf8(static_cast<uint8_t>(code))) return code;
  }
  return kNoKey;
}

}  // namespace

Key translateCursesKey(bool isKeyCode, int value) {
  if (isKeyCode) return translateKeyCode(value);
  switch (value) {
    case '\r':
    case '\n':
      return kEnter;
    case 127:
    case 8:
      return kBackspace;
    default:
      break;
  }
  if (value >= 0 && value < 128) return value;
  return value > 0 ? pcCodeOfCharacter(value) : kNoKey;
}

std::optional<std::string> terminalRefusal(const char* term, bool inputIsTerminal,
                                           bool outputIsTerminal) {
  if (term == nullptr || *term == '\0') {
    return "TERM is not set, so there is no terminal to draw on (use --headless for scripts)";
  }
  if (std::strcmp(term, "dumb") == 0) {
    return "TERM=dumb cannot show the 80x25 screen (use a full terminal, or --headless)";
  }
  if (!inputIsTerminal || !outputIsTerminal) {
    return "standard input and output must be a terminal (use --headless for scripts)";
  }
  return std::nullopt;
}

std::optional<std::string> sizeRefusal(int rows, int cols) {
  if (rows >= kRows && cols >= kCols) return std::nullopt;
  return "the terminal is " + std::to_string(cols) + "x" + std::to_string(rows) +
         "; it needs at least 80 columns and 25 rows";
}

int cursesColourOfPc(int pcColour) {
  // PC order: black, blue, green, cyan, red, magenta, brown, white.
  static constexpr int kMap[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                  COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};
  return kMap[pcColour & 7];
}

ColourAbility colourAbility(bool hasColours, int colours, int colourPairs) {
  ColourAbility a;
  a.colour = hasColours && colours >= 8 && colourPairs >= 64;
  a.sixteenColours = a.colour && colours >= 16 && colourPairs >= 129;
  return a;
}

CellStyle cellStyle(uint8_t attr, const ColourAbility& ability) {
  int fg = attr & 15;
  int bg = (attr >> 4) & 7;
  CellStyle s;
  s.blink = (attr & 0x80) != 0;
  if (fg == bg) {
    // Nothing shows; the cell is drawn as a blank in a pair that exists.
    s.blank = true;
    fg = bg == 0 ? 7 : 0;
  }
  if (!ability.colour) {
    s.reverse = bg == 7;
    s.bold = fg >= 8;
    return s;
  }
  if (!ability.sixteenColours) {
    s.bold = fg >= 8;
    fg &= 7;
  }
  s.pair = static_cast<short>(1 + fg * 8 + bg);
  return s;
}

// ---- The terminal -----------------------------------------------------------

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr long kFrameMs = 16;    // about 60 frames a second
constexpr long kKeyCheckMs = 1;  // a look reads the keyboard at most this often
constexpr long kPauseUnitMs = 250;

long steadyMs() {
  return static_cast<long>(
      std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now().time_since_epoch())
          .count());
}

// The tick clock: 18.2 ticks a second, counted from whole centiseconds of
// the steady clock (cs * 182 / 1000, without overflow).
constexpr long kNsPerCentisecond = 10000000;

long ticksAt(SteadyClock::time_point t) {
  auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
  return static_cast<long>(ns / kNsPerCentisecond * 182 / 1000);
}

// The first moment at which ticksAt gives `tick`: the first whole
// centisecond cs with cs * 182 / 1000 >= tick.
SteadyClock::time_point tickStart(long tick) {
  long centiseconds = (tick * 1000 + 181) / 182;
  return SteadyClock::time_point(std::chrono::nanoseconds(centiseconds * kNsPerCentisecond));
}

// Whole milliseconds from `now` to `then`, rounded up (at least 1 while
// `then` lies ahead), so that a wait of that length reaches `then`.
long msUntil(SteadyClock::time_point now, SteadyClock::time_point then) {
  auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(then - now).count();
  if (ns <= 0) return 0;
  return static_cast<long>((ns + 999999) / 1000000);
}

// What a signal handler needs to give the terminal back. A handler can
// reach nothing but process-wide state, so this is the one such object:
// filled before the handlers are installed, read only by them.
struct SignalRestore {
  char bytes[512];
  size_t length = 0;
  struct termios saved;
  volatile sig_atomic_t armed = 0;
};
SignalRestore gSignalRestore;

// The signals that end the program; SIGQUIT and SIGABRT (Ctrl-\, an
// uncaught exception) too, so that no way of ending leaves the terminal raw.
constexpr int kRestoreSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGABRT};
constexpr size_t kRestoreSignalCount = sizeof kRestoreSignals / sizeof kRestoreSignals[0];

void onEndingSignal(int sig) {
  if (gSignalRestore.armed) {
    gSignalRestore.armed = 0;
    ssize_t ignored = write(STDOUT_FILENO, gSignalRestore.bytes, gSignalRestore.length);
    (void)ignored;
    tcsetattr(STDIN_FILENO, TCSANOW, &gSignalRestore.saved);
  }
  signal(sig, SIG_DFL);
  raise(sig);
}

// A read that failed at once although it could wait: the terminal has
// gone when its input reports a hang-up or an error (an interrupted read
// is no such sign).
bool terminalHasGone(int readErrno) {
  if (readErrno == EINTR) return false;
  pollfd in{STDIN_FILENO, POLLIN, 0};
  if (poll(&in, 1, 0) < 0) return false;
  return (in.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

void appendCapability(SignalRestore& r, const char* name) {
  char* s = tigetstr(name);
  if (s == nullptr || s == reinterpret_cast<char*>(-1)) return;
  size_t n = std::strlen(s);
  if (r.length + n > sizeof r.bytes) return;
  std::memcpy(r.bytes + r.length, s, n);
  r.length += n;
}

class CursesTerminal : public Terminal {
 public:
  CursesTerminal(SCREEN* screen, const struct termios& saved);
  ~CursesTerminal() override;
  CursesTerminal(const CursesTerminal&) = delete;
  CursesTerminal& operator=(const CursesTerminal&) = delete;

  void present(const Screen& screen, bool now) override;
  Key look(const Screen& screen) override;
  Key waitKey(const Screen& screen, long timeoutTicks) override;
  void flushTypeAhead() override;
  void beep() override { ::beep(); }
  void tone(int, int) override { ::beep(); }
  void pause(int units) override;
  long ticks() override;
  ClockReading clock() override;
  bool monochrome() const override { return !ability_.colour; }
  void restore(const Screen&) override { suspend(); }

 private:
  void setUpColours();
  void installSignalHandlers();
  void removeSignalHandlers();
  // Gives the terminal back to the shell; the next drawing or reading
  // takes it again (a sibling that failed to start leaves us running).
  void suspend();
  void resume();
  bool changedSinceDrawn(const Screen& screen) const;
  void draw(const Screen& screen);
  void drawRow(const Screen& screen, int row);
  void drawSizeNotice();
  // Reads one input within timeoutMs (0: only what is there, -1: without
  // end) and queues the keys it completes. False when nothing came.
  bool readInput(int timeoutMs);
  void onResize();
  // The terminal has gone and no hang-up signal came: the program ends as
  // it does on one, instead of waiting for keys that cannot come.
  [[noreturn]] void endWithoutTerminal();
  Key takeQueued();

  SCREEN* screen_;
  struct termios saved_;  // the shell's settings, for the signal handlers
  bool active_ = true;
  bool utf8_ = true;
  ColourAbility ability_;
  EscapeDigitDecoder decoder_;
  std::deque<Key> queue_;
  // The screen last shown; pause and a resize, which are given none, draw it.
  const Screen* lastScreen_ = nullptr;
  bool tooSmall_ = false;
  bool forceDraw_ = true;
  uint64_t drawnVersion_ = 0;
  int drawnRow_ = 0, drawnCol_ = 0;
  bool drawnCursor_ = false;
  long lastDrawMs_ = 0;
  long lastKeyCheckMs_ = 0;
  struct sigaction previous_[kRestoreSignalCount];
};

CursesTerminal::CursesTerminal(SCREEN* screen, const struct termios& saved)
    : screen_(screen), saved_(saved) {
  const char* codeset = nl_langinfo(CODESET);
  utf8_ = codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
  cbreak();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  scrollok(stdscr, FALSE);
  leaveok(stdscr, FALSE);
  set_escdelay(25);
  setUpColours();
  installSignalHandlers();
}

CursesTerminal::~CursesTerminal() {
  suspend();
  delscreen(screen_);
}

void CursesTerminal::setUpColours() {
  if (has_colors()) start_color();
  ability_ = colourAbility(has_colors(), COLORS, COLOR_PAIRS);
  if (!ability_.colour) return;
  int foregrounds = ability_.sixteenColours ? 16 : 8;
  for (int fg = 0; fg < foregrounds; ++fg) {
    int cfg = cursesColourOfPc(fg & 7) + (fg >= 8 ? 8 : 0);
    for (int bg = 0; bg < 8; ++bg) {
      if (fg == bg) continue;  // drawn as a blank in another pair
      init_pair(static_cast<short>(1 + fg * 8 + bg), static_cast<short>(cfg),
                static_cast<short>(cursesColourOfPc(bg)));
    }
  }
}

void CursesTerminal::installSignalHandlers() {
  SignalRestore& r = gSignalRestore;
  r.length = 0;
  for (const char* cap : {"sgr0", "cnorm", "rmkx", "rmcup"}) appendCapability(r, cap);
  r.saved = saved_;
  r.armed = 1;
  struct sigaction sa {};
  sa.sa_handler = onEndingSignal;
  sigemptyset(&sa.sa_mask);
  for (size_t i = 0; i < kRestoreSignalCount; ++i)
    sigaction(kRestoreSignals[i], &sa, &previous_[i]);
}

void CursesTerminal::removeSignalHandlers() {
  gSignalRestore.armed = 0;
  for (size_t i = 0; i < kRestoreSignalCount; ++i) {
    sigaction(kRestoreSignals[i], &previous_[i], nullptr);
  }
}

void CursesTerminal::suspend() {
  if (!active_) return;
  active_ = false;
  removeSignalHandlers();
  curs_set(1);
  endwin();
}

void CursesTerminal::resume() {
  if (active_) return;
  active_ = true;
  // After endwin the next update takes the terminal back into our mode.
  clearok(curscr, TRUE);
  doupdate();
  keypad(stdscr, TRUE);
  installSignalHandlers();
  tooSmall_ = sizeRefusal(LINES, COLS).has_value();
  forceDraw_ = true;
}

bool CursesTerminal::changedSinceDrawn(const Screen& s) const {
  return forceDraw_ || s.version() != drawnVersion_ || s.row() != drawnRow_ ||
         s.col() != drawnCol_ || s.cursorVisible() != drawnCursor_;
}

void CursesTerminal::drawRow(const Screen& s, int row) {
  std::string run;
  int runStart = 1;
  uint8_t runAttr = s.cell(row, 1).attr;
  auto flush = [&] {
    CellStyle st = cellStyle(runAttr, ability_);
    attr_t a = A_NORMAL;
    if (st.bold) a |= A_BOLD;
    if (st.reverse) a |= A_REVERSE;
    if (st.blink) a |= A_BLINK;
    attr_set(a, st.pair, nullptr);
    mvaddstr(row - 1, runStart - 1, run.c_str());
    run.clear();
  };
  for (int col = 1; col <= kCols; ++col) {
    const Cell& c = s.cell(row, col);
    if (c.attr != runAttr) {
      flush();
      runStart = col;
      runAttr = c.attr;
    }
    bool blank = cellStyle(c.attr, ability_).blank;
    if (blank) {
      run += ' ';
    } else if (utf8_) {
      run += pcCharToUtf8(c.ch);
    } else {
      run += (c.ch >= 32 && c.ch < 127) ? static_cast<char>(c.ch) : '?';
    }
  }
  flush();
}

void CursesTerminal::drawSizeNotice() {
  attr_set(A_NORMAL, 0, nullptr);
  erase();
  std::string notice = sizeRefusal(LINES, COLS).value_or("") + " - enlarge it to go on";
  mvaddnstr(0, 0, notice.c_str(), COLS * (LINES > 0 ? LINES : 1) - 1);
}

void CursesTerminal::draw(const Screen& s) {
  resume();
  if (tooSmall_) {
    drawSizeNotice();
    curs_set(0);
  } else {
    for (int row = 1; row <= kRows; ++row) drawRow(s, row);
    if (s.cursorVisible()) {
      curs_set(1);
      move(s.row() - 1, s.col() - 1);
    } else {
      curs_set(0);
    }
  }
  wnoutrefresh(stdscr);
  doupdate();
  forceDraw_ = false;
  drawnVersion_ = s.version();
  drawnRow_ = s.row();
  drawnCol_ = s.col();
  drawnCursor_ = s.cursorVisible();
  lastDrawMs_ = steadyMs();
}

void CursesTerminal::present(const Screen& s, bool now) {
  lastScreen_ = &s;
  if (!changedSinceDrawn(s)) return;
  if (now || steadyMs() - lastDrawMs_ >= kFrameMs) draw(s);
}

void CursesTerminal::onResize() {
  tooSmall_ = sizeRefusal(LINES, COLS).has_value();
  clearok(curscr, TRUE);
  forceDraw_ = true;
  if (lastScreen_ != nullptr) draw(*lastScreen_);
}

bool CursesTerminal::readInput(int timeoutMs) {
  resume();
  wtimeout(stdscr, timeoutMs);
  wint_t ch = 0;
  errno = 0;
  int rc = wget_wch(stdscr, &ch);
  if (rc == ERR) {
    if (timeoutMs < 0 && terminalHasGone(errno)) endWithoutTerminal();
    return false;
  }
  bool isKeyCode = rc == KEY_CODE_YES;
  if (isKeyCode && ch == KEY_RESIZE) {
    onResize();
    return true;
  }
  Key k = translateCursesKey(isKeyCode, static_cast<int>(ch));
  // Keys typed while the size notice hides the screen are typed blind:
  // they are dropped, so nothing happens that the user has not seen.
  if (k == kNoKey || tooSmall_) return true;
  DecodedKeys d = decoder_.feed(k, steadyMs());
  for (int i = 0; i < d.count; ++i) queue_.push_back(d.keys[static_cast<size_t>(i)]);
  return true;
}

void CursesTerminal::endWithoutTerminal() {
  suspend();
  signal(SIGHUP, SIG_DFL);
  sigset_t hup;
  sigemptyset(&hup);
  sigaddset(&hup, SIGHUP);
  sigprocmask(SIG_UNBLOCK, &hup, nullptr);
  raise(SIGHUP);
  _exit(128 + SIGHUP);
}

Key CursesTerminal::takeQueued() {
  if (queue_.empty()) {
    Key held = decoder_.expire(steadyMs());
    if (held != kNoKey) queue_.push_back(held);
  }
  if (queue_.empty()) return kNoKey;
  Key k = queue_.front();
  queue_.pop_front();
  return k;
}

Key CursesTerminal::look(const Screen& s) {
  lastScreen_ = &s;
  long now = steadyMs();
  if (now - lastKeyCheckMs_ >= kKeyCheckMs) {
    lastKeyCheckMs_ = now;
    while (readInput(0)) {
    }
  }
  if (changedSinceDrawn(s) && now - lastDrawMs_ >= kFrameMs) draw(s);
  return takeQueued();
}

Key CursesTerminal::waitKey(const Screen& s, long timeoutTicks) {
  lastScreen_ = &s;
  if (changedSinceDrawn(s)) draw(s);
  // The wait ends when the tick count has gone up by timeoutTicks, so that
  // a caller comparing ticks() before and after sees the whole wait.
  const long lastTick = timeoutTicks < 0 ? -1 : ticks() + timeoutTicks;
  for (;;) {
    Key k = takeQueued();
    if (k != kNoKey) return k;
    SteadyClock::time_point now = SteadyClock::now();
    long wait = -1;
    if (lastTick >= 0) {
      if (ticksAt(now) >= lastTick) return kNoKey;
      wait = msUntil(now, tickStart(lastTick));
    }
    long held = decoder_.msUntilDue(steadyMs());
    if (held >= 0 && (wait < 0 || held < wait)) wait = held;
    readInput(static_cast<int>(wait));
    if (changedSinceDrawn(s)) draw(s);
  }
}

void CursesTerminal::flushTypeAhead() {
  if (active_) flushinp();
  queue_.clear();
  decoder_.reset();
}

void CursesTerminal::pause(int units) {
  if (lastScreen_ != nullptr && changedSinceDrawn(*lastScreen_)) draw(*lastScreen_);
  if (units > 0) napms(static_cast<int>(units * kPauseUnitMs));
}

long CursesTerminal::ticks() {
  return ticksAt(SteadyClock::now());
}

ClockReading CursesTerminal::clock() {
  return systemClock();
}

// Box lines and the other PC glyphs need a UTF-8 locale; a C locale gets
// the UTF-8 variant of C when the system has one.
void chooseLocale() {
  std::setlocale(LC_ALL, "");
  const char* codeset = nl_langinfo(CODESET);
  if (codeset == nullptr || std::strcmp(codeset, "UTF-8") != 0) {
    std::setlocale(LC_CTYPE, "C.UTF-8");
  }
}

}  // namespace

std::unique_ptr<Terminal> makeCursesTerminal() {
  const char* term = std::getenv("TERM");
  if (auto why = terminalRefusal(term, isatty(STDIN_FILENO), isatty(STDOUT_FILENO))) {
    throw std::runtime_error(*why);
  }
  chooseLocale();
  struct termios saved {};
  tcgetattr(STDIN_FILENO, &saved);
  SCREEN* screen = newterm(nullptr, stdout, stdin);
  if (screen == nullptr) {
    throw std::runtime_error(std::string("unknown terminal type TERM=") + term);
  }
  set_term(screen);
  if (auto why = sizeRefusal(LINES, COLS)) {
    endwin();
    delscreen(screen);
    throw std::runtime_error(*why);
  }
  return std::make_unique<CursesTerminal>(screen, saved);
}

}  // namespace korva
