#pragma once
// The screen pager: at each full screen page it waits for the space bar;
// once goes on for one page, twice within 9 ticks runs on to the end of the
// report (continuous mode), and one press while running on stops again at
// the next page end.
#include "platform/terminal/console.h"

namespace korva {

// Ticks within which a second space bar press turns continuous mode on.
constexpr long kDoubleSpaceTicks = 9;

void runScreenPager(Console& console, bool& continuousMode);

}  // namespace korva
