/*
 * Keeps the pager's state in the caller's continuousMode flag, which one call sets and the next
 * reads, so that a report running on polls the keyboard at each page end instead of waiting.
 */
#include "faces/lister/screen_pager.h"

#include <string>

namespace korva {

namespace {

constexpr const char* kPagerPrompt =
    "F10/Cancel    Space Bar/Continue: Once to end of page   Twice to end of report ";
constexpr const char* kRunningOnPrompt =
    "    Press F10 to Cancel          Press Space Bar once to stop at end of page   ";

// Polls until the space bar or until the ticks have passed since `start`.
bool secondSpaceWithin(Console& console, long start, long ticks) {
  for (;;) {
    // Worked out again after each key, so other keys cannot lengthen the window: with 9 ticks
    // allowed and 4 gone, 5 are left.
    long left = ticks - (console.ticks() - start);
    if (left <= 0) return false;
    Key k = console.waitKey(left);
    if (k == kNoKey) return false;
    if (k == kSpace) return true;
  }
}

}  // namespace

void runScreenPager(Console& console, bool& continuousMode) {
  if (continuousMode) {
    if (console.poll() != kSpace) return;
    continuousMode = false;
  }
  console.printAt(kStatusRow, 1, kPagerPrompt);
  console.waitForSpace();
  long start = console.ticks();
  if (secondSpaceWithin(console, start, kDoubleSpaceTicks)) {
    continuousMode = true;
    console.printAt(kStatusRow, 1, kRunningOnPrompt);
    return;
  }
  console.printAt(kStatusRow, 1, std::string(kStatusWidth, ' '));
}

}  // namespace korva
