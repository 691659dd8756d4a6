/*
 * Checks the pure decisions behind the curses terminal, without opening a screen: translating
 * keys, refusing unsuitable terminals and sizes, and choosing colour pairs and attributes for a PC
 * attribute byte. Most tests walk a table of cases, so a new rule is usually one more row.
 */
#include "common/console/curses_terminal.h"

#include <gtest/gtest.h>

// Both macros must be defined before curses.h is included. This one stops it from defining its
// functions as macros, which would rewrite the same names in later C++ code; the next asks for the
// wide-character declarations.
#define NCURSES_NOMACROS 1
#define NCURSES_WIDECHAR 1
#if __has_include(<ncursesw/curses.h>)
#include <ncursesw/curses.h>
#else
#include <curses.h>
#endif

#include <string>

#include "common/console/screen.h"

namespace korva {
namespace {

TEST(TranslateCursesKey, MapsKeysToPcKeys) {
  struct Case {
    // Needed because the two number ranges overlap: 259 is KEY_UP as a key code but a letter,
    // U+0103, as a character.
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
  // Input and output must both be terminals, and TERM must be set and not empty. "dumb" is matched
  // whole, so "dumber" passes.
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
  // The arguments are rows, then columns, but the message gives columns first: (20, 60) reads
  // 60x20.
  EXPECT_EQ(*sizeRefusal(20, 60),
            "the terminal is 60x20; it needs at least 80 columns and 25 rows");
}

TEST(CellStyle, ColourPairsAndTheirStandIns) {
  const ColourAbility sixteen = colourAbility(true, 256, 65536);
  const ColourAbility eight = colourAbility(true, 8, 64);
  const ColourAbility mono = colourAbility(false, 0, 0);
  // The table below relies on these three abilities, so a wrong one ends the test here.
  ASSERT_TRUE(sixteen.sixteenColours);
  ASSERT_TRUE(eight.colour);
  ASSERT_FALSE(eight.sixteenColours);
  ASSERT_FALSE(mono.colour);
  EXPECT_FALSE(colourAbility(true, 8, 63).colour);
  // Sixteen foregrounds on eight backgrounds use pairs 1 to 128, and pair 0 is reserved, so 129
  // are needed and 128 fall one short.
  EXPECT_FALSE(colourAbility(true, 16, 128).sixteenColours);

  struct Case {
    const char* name;
    uint8_t attr;
    ColourAbility ability;
    CellStyle expected;
  };
  // A pair is 1 + foreground * 8 + background, and 0 without colour. Bright white on blue is 1 +
  // 15 * 8 + 1 = 122 with sixteen colours; with eight, the foreground drops to 7, giving 58, and
  // bold stands in for the brightness. White on white would be 64, one past the last pair of a
  // 64-pair terminal, so equal colours borrow another foreground and the cell is shown blank.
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
  // The PC numbers blue 1 and red 4, curses the other way round, so 1 and 4 swap, as do 3 and 6
  // (cyan and yellow); 0, 2, 5 and 7 stay the same.
  for (int pc = 0; pc < 8; ++pc) EXPECT_EQ(cursesColourOfPc(pc), expected[pc]) << pc;
}

}  // namespace
}  // namespace korva
