#include "platform/terminal/curses_terminal.h"

#include <gtest/gtest.h>

#define NCURSES_NOMACROS 1
#define NCURSES_WIDECHAR 1
#if __has_include(<ncursesw/curses.h>)
#include <ncursesw/curses.h>
#else
#include <curses.h>
#endif

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <exception>
#include <functional>
#include <string>

#include "platform/terminal/platform.h"
#include "platform/terminal/screen.h"

namespace korva {
namespace {

TEST(TranslateCursesKey, MapsKeysToPcKeys) {
  struct Case {
    bool isKeyCode;
    int value;
    Key expected;
  };
  const Case cases[] = {
      {true, KEY_F(1), functionKey(1)},
      {true, KEY_F(10), kF10},
      {true, KEY_F(11), kExtended + 133},
      {true, KEY_ENTER, kEnter},
      {false, '\r', kEnter},
      {false, '\n', kEnter},
      {true, KEY_BACKSPACE, kBackspace},
      {false, 127, kBackspace},
      {false, 8, kBackspace},
      {false, 'a', 'a'},
      {false, ' ', kSpace},
      {false, 27, kEscape},
      {false, 0, 0},
      {true, KEY_UP, kExtended + 72},
      {true, KEY_DC, kExtended + 83},
      {true, KEY_MOUSE, kNoKey},
      {false, 0x00C7, 128},  // C cedilla, the first PC code above ASCII
      {false, 0x2500, 196},  // horizontal line
      {false, 0x00A0, 255},  // no-break space
      {false, 0x20AC, kNoKey},
      {false, 0x4E2D, kNoKey},  // a character the PC set does not have
  };
  for (const Case& c : cases) {
    EXPECT_EQ(translateCursesKey(c.isKeyCode, c.value), c.expected)
        << (c.isKeyCode ? "key code " : "character ") << c.value;
  }
}

TEST(TerminalRefusal, RefusesWhatCannotShowTheScreen) {
  struct Case {
    const char* term;
    bool in, out;
    bool refused;
  };
  const Case cases[] = {
      {nullptr, true, true, true},   {"", true, true, true},       {"dumb", true, true, true},
      {"xterm", false, true, true},  {"xterm", true, false, true}, {"xterm", true, true, false},
      {"dumber", true, true, false},
  };
  for (const Case& c : cases) {
    auto why = terminalRefusal(c.term, c.in, c.out);
    EXPECT_EQ(why.has_value(), c.refused) << (c.term ? c.term : "(unset)") << c.in << c.out;
    if (why) {
      EXPECT_EQ(why->find('\n'), std::string::npos) << "one line";
    }
  }
}

TEST(SizeRefusal, NeedsEightyByTwentyFive) {
  EXPECT_FALSE(sizeRefusal(25, 80));
  EXPECT_FALSE(sizeRefusal(50, 132));
  EXPECT_TRUE(sizeRefusal(24, 80));
  EXPECT_TRUE(sizeRefusal(25, 79));
  EXPECT_EQ(*sizeRefusal(20, 60),
            "the terminal is 60x20; it needs at least 80 columns and 25 rows");
}

TEST(CellStyle, ColourPairsAndTheirStandIns) {
  const ColourAbility sixteen = colourAbility(true, 256, 65536);
  const ColourAbility eight = colourAbility(true, 8, 64);
  const ColourAbility mono = colourAbility(false, 0, 0);
  ASSERT_TRUE(sixteen.sixteenColours);
  ASSERT_TRUE(eight.colour);
  ASSERT_FALSE(eight.sixteenColours);
  ASSERT_FALSE(mono.colour);
  EXPECT_FALSE(colourAbility(true, 8, 63).colour);
  EXPECT_FALSE(colourAbility(true, 16, 128).sixteenColours);

  struct Case {
    const char* name;
    uint8_t attr;
    ColourAbility ability;
    CellStyle expected;
  };
  const Case cases[] = {
      {"normal, 16", makeAttr(7, 1, false), sixteen, {1 + 7 * 8 + 1, false, false, false, false}},
      {"bright, 16", makeAttr(15, 1, false), sixteen, {1 + 15 * 8 + 1, false, false, false, false}},
      {"bright, 8", makeAttr(15, 1, false), eight, {1 + 7 * 8 + 1, true, false, false, false}},
      {"blinking highlight",
       makeAttr(1, 7, true),
       eight,
       {1 + 1 * 8 + 7, false, false, true, false}},
      {"same fg and bg", makeAttr(7, 7, false), eight, {1 + 0 * 8 + 7, false, false, false, true}},
      {"black on black", makeAttr(0, 0, false), eight, {1 + 7 * 8 + 0, false, false, false, true}},
      {"mono normal", makeAttr(7, 1, false), mono, {0, false, false, false, false}},
      {"mono highlight", makeAttr(0, 7, false), mono, {0, false, true, false, false}},
      {"mono blinking", makeAttr(0, 7, true), mono, {0, false, true, true, false}},
      {"mono bright", makeAttr(15, 0, false), mono, {0, true, false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CellStyle s = cellStyle(c.attr, c.ability);
    EXPECT_EQ(s.pair, c.expected.pair);
    EXPECT_EQ(s.bold, c.expected.bold);
    EXPECT_EQ(s.reverse, c.expected.reverse);
    EXPECT_EQ(s.blink, c.expected.blink);
    EXPECT_EQ(s.blank, c.expected.blank);
    // Every pair used must exist on a terminal of that ability.
    int pairs = c.ability.sixteenColours ? 129 : 64;
    EXPECT_LT(s.pair, pairs);
  }
}

TEST(CursesColour, PcColoursInPcOrder) {
  const int expected[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                           COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};
  for (int pc = 0; pc < 8; ++pc) EXPECT_EQ(cursesColourOfPc(pc), expected[pc]) << pc;
}

// Runs body in a child process on a pseudo-terminal of the given size,
// with `typed` waiting as input, and returns what body returned (or the
// message of what it threw). What the child draws is read and dropped.
struct PtyRun {
  bool ran = false;  // false: no pseudo-terminal could be had
  std::string result;
};

// hangUp: the terminal goes away (the master side is closed) once the
// child has drawn, as when a terminal window is closed; the child then
// gets no hang-up signal, as one without a controlling terminal would not.
PtyRun runOnPty(int rows, int cols, const std::string& typed,
                const std::function<std::string(Terminal&)>& body, bool hangUp = false) {
  PtyRun run;
  int resultPipe[2];
  if (pipe(resultPipe) != 0) return run;
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(cols);
  int master = -1;
  pid_t child = forkpty(&master, nullptr, nullptr, &size);
  if (child < 0) return run;
  if (child == 0) {
    close(resultPipe[0]);
    std::string result;
    try {
      setenv("TERM", "xterm-256color", 1);
      if (hangUp) {
        // No hang-up signal reaches the program (one started without the
        // terminal as its controlling terminal gets none).
        sigset_t hup;
        sigemptyset(&hup);
        sigaddset(&hup, SIGHUP);
        sigprocmask(SIG_BLOCK, &hup, nullptr);
      }
      auto terminal = makeCursesTerminal();
      result = body(*terminal);
    } catch (const std::exception& e) {
      result = std::string("threw: ") + e.what();
    }
    ssize_t ignored = write(resultPipe[1], result.data(), result.size());
    (void)ignored;
    _exit(0);
  }
  close(resultPipe[1]);
  run.ran = true;
  char buf[4096];
  bool masterOpen = true;
  bool typedYet = typed.empty();
  for (;;) {
    pollfd fds[2] = {{masterOpen ? master : -1, POLLIN, 0}, {resultPipe[0], POLLIN, 0}};
    if (poll(fds, 2, 10000) <= 0) {
      run.result = "timed out";
      kill(child, SIGKILL);
      break;
    }
    if (masterOpen && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) {
      if (read(master, buf, sizeof buf) <= 0) masterOpen = false;
      // The keys are typed once the child draws, that is once it has put
      // the terminal into its own mode (the line discipline of the shell's
      // mode would take DEL and CR for itself).
      if (!typedYet) {
        typedYet = true;
        ssize_t ignored = write(master, typed.data(), typed.size());
        (void)ignored;
      }
      if (hangUp && masterOpen) {
        close(master);
        master = -1;
        masterOpen = false;
      }
    }
    if (fds[1].revents & (POLLIN | POLLHUP)) {
      ssize_t n = read(resultPipe[0], buf, sizeof buf);
      if (n <= 0) break;
      run.result.append(buf, static_cast<size_t>(n));
    }
  }
  waitpid(child, nullptr, 0);
  close(resultPipe[0]);
  if (master >= 0) close(master);
  return run;
}

std::string typedKeys(Terminal& t, const Screen& screen, int count) {
  std::string keys;
  for (int i = 0; i < count; ++i) {
    // Without a time limit: the keys come when the parent types them, and
    // a key that never comes ends the run at the watchdog.
    keys += std::to_string(t.waitKey(screen, -1)) + " ";
  }
  return keys;
}

class CursesOnPty : public ::testing::Test {
 protected:
  PtyRun run(int rows, int cols, const std::string& typed,
             const std::function<std::string(Terminal&)>& body) {
    PtyRun r = runOnPty(rows, cols, typed, body);
    if (!r.ran) ADD_FAILURE() << "no pseudo-terminal";
    return r;
  }
};

TEST_F(CursesOnPty, DecodesTheKeysATerminalSends) {
  // xterm's F1 and F10, Esc 2, Enter, DEL and a letter.
  std::string typed =
      "\x1bOP\x1b[21~\x1b"
      "2\rq\x7f";
  PtyRun r = run(25, 80, typed, [](Terminal& t) {
    Screen screen;
    return typedKeys(t, screen, 6);
  });
  std::string expected = std::to_string(functionKey(1)) + " " + std::to_string(kF10) + " " +
                         std::to_string(functionKey(2)) + " 13 113 8 ";
  EXPECT_EQ(r.result, expected);
}

TEST_F(CursesOnPty, WaitKeyReturnsNoKeyWhenTheTimeIsUp) {
  PtyRun r = run(25, 80, "", [](Terminal& t) {
    Screen screen;
    long before = t.ticks();
    Key k = t.waitKey(screen, 4);
    long waited = t.ticks() - before;
    // The wait counts on the same tick clock: it never ends before four
    // ticks have passed. How much later it ends depends on the machine's
    // load, so only a wait without end (the watchdog) fails the test.
    return std::to_string(k) + (waited >= 4 ? " in time" : " waited " + std::to_string(waited));
  });
  EXPECT_EQ(r.result, "-1 in time");
}

TEST_F(CursesOnPty, LookReturnsAtOnceAndFindsTypedKeys) {
  PtyRun r = run(25, 80, "ab", [](Terminal& t) {
    Screen screen;
    std::string seen;
    // Keys typed ahead are found by looks alone, without a wait; keys that
    // never come end the run at the watchdog.
    while (seen.size() < 2) {
      Key k = t.look(screen);
      if (k != kNoKey) seen += static_cast<char>(k);
    }
    return seen;
  });
  EXPECT_EQ(r.result, "ab");
}

TEST_F(CursesOnPty, TakesTheTerminalBackAfterRestore) {
  // A sibling that fails to start leaves the program running after it gave
  // the terminal back: the next wait must read keys again, not spin.
  PtyRun r = run(25, 80, "x", [](Terminal& t) {
    Screen screen;
    t.present(screen, true);
    t.restore(screen);
    t.restore(screen);
    Key k = t.waitKey(screen, -1);
    return std::to_string(k);
  });
  EXPECT_EQ(r.result, std::to_string('x'));
}

TEST_F(CursesOnPty, AWaitEndsTheProgramWhenTheTerminalHasGone) {
  // The wait must not spin for ever on a terminal that delivers nothing
  // any more: the terminal is given back and the program ends.
  PtyRun r = runOnPty(
      25, 80, "",
      [](Terminal& t) {
        Screen screen;
        t.present(screen, true);
        Key k = t.waitKey(screen, -1);
        return "returned " + std::to_string(k);
      },
      true);
  ASSERT_TRUE(r.ran) << "no pseudo-terminal";
  EXPECT_EQ(r.result, "");
}

TEST_F(CursesOnPty, RefusesATerminalSmallerThanTheScreen) {
  PtyRun r = run(20, 60, "", [](Terminal&) { return std::string("started"); });
  EXPECT_EQ(r.result, "threw: the terminal is 60x20; it needs at least 80 columns and 25 rows");
}

TEST_F(CursesOnPty, ColoursOnAColourTerminal) {
  PtyRun r =
      run(25, 80, "", [](Terminal& t) { return std::string(t.monochrome() ? "mono" : "colour"); });
  EXPECT_EQ(r.result, "colour");
}

}  // namespace
}  // namespace korva
