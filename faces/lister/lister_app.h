#pragma once
// The lister program korvatx1: finds its hand-off file, prints the program
// listing and shows or prints the cross-reference report as chosen, and
// hands control back to the analyser.
#include "faces/lister/lister_run.h"

namespace korva {

// The lister program: returns the exit status (2 for a bad command line,
// 3 when a headless key script runs out).
int runLister(int argc, char** argv);

// Start-up after the hand-off file is found: the listing and the report as
// chosen. F10 and the error recovery leave by ReturnToAnalyser.
void runListerWork(ListerRun& run);

// The first steps of the return: the printing-complete confirmation when
// the printer was used, then the return file under the hand-off name.
void prepareReturn(ListerRun& run);

}  // namespace korva
