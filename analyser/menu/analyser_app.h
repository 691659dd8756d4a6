#pragma once

namespace korva {
// The analyser program: returns the exit status.
int runAnalyser(int argc, char** argv);
}  // namespace korva
