#pragma once

namespace korva {
// The lister program: returns the exit status.
int runLister(int argc, char** argv);
}  // namespace korva
