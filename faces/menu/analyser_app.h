#pragma once
#include "platform/terminal/platform.h"

namespace korva {
// The analyser program: returns the exit status. `decorate`, when given,
// wraps the real disk (the tests of a killed run use it).
int runAnalyser(int argc, char** argv, const DiskDecorator& decorate = {});
}  // namespace korva
