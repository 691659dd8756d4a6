#pragma once
// The machine's local date and time in the console's forms.
#include "platform/devices/clock_reading.h"

namespace korva {

ClockReading systemClock();

}  // namespace korva
