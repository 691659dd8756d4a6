#pragma once
// The machine's local date and time in the console's forms.
#include "common/devices/clock_reading.h"

namespace korva {

ClockReading systemClock();

}  // namespace korva
