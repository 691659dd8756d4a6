#pragma once
// The ncurses backend: draws the screen model with the PC colours and
// character set, reads keys in keypad mode (Esc and a digit also give
// F1..F10), and gives the terminal back on exit and on SIGINT, SIGTERM,
// SIGHUP, SIGQUIT and SIGABRT. Drawing is throttled to about 60 frames a
// second, except before a wait for a key, so a status line per source line
// costs no terminal round trip per line. The factory is makeCursesTerminal
// (platform.h).
//
// The pieces below are pure, so they are tested without a terminal.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/terminal/keys.h"

namespace korva {

// One input from wget_wch: a curses key code (isKeyCode) or a character.
// Enter (CR, LF, KEY_ENTER) is 13, Backspace (KEY_BACKSPACE, 127, 8) is 8,
// F1..F12 and the cursor keys are extended keys with their PC scan codes,
// a character of the PC set is its code; anything else is kNoKey.
Key translateCursesKey(bool isKeyCode, int value);

// Why the terminal cannot be used, or nothing when it can. term is the
// value of TERM (null when unset).
std::optional<std::string> terminalRefusal(const char* term, bool inputIsTerminal,
                                           bool outputIsTerminal);
// Why a terminal of that size cannot show the 80x25 screen, or nothing.
std::optional<std::string> sizeRefusal(int rows, int cols);

// The curses colour number (COLOR_BLACK..COLOR_WHITE) of a PC colour 0..7.
int cursesColourOfPc(int pcColour);

// How one attribute byte is drawn: a colour pair, and the curses attribute
// flags that stand for what the pairs cannot show.
struct CellStyle {
  short pair = 0;
  bool bold = false;     // a bright foreground without 16 colours
  bool reverse = false;  // monochrome: a light background
  bool blink = false;
  bool blank = false;  // foreground equals background: nothing shows
};

// Which terminal abilities the styles may use.
struct ColourAbility {
  bool colour = false;          // 8 colours and 64 pairs at least
  bool sixteenColours = false;  // bright foregrounds as colours
};

ColourAbility colourAbility(bool hasColours, int colours, int colourPairs);
// Pair numbers are 1 + foreground * 8 + background (foreground 0..15 with
// sixteen colours, else 0..7).
CellStyle cellStyle(uint8_t attr, const ColourAbility& ability);

}  // namespace korva
