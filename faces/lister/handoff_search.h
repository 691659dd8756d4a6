#pragma once
// The lister's search for its hand-off file: from number 101 upwards, the
// first file whose first item is the hand-off magic. Its settings are read
// and the file is deleted.
#include "faces/lister/lister_run.h"

namespace korva {

// Fills run.handOffNumber, run.handOffName and run.settings. A missing file
// asks for the disk and tries the same number again; an empty file or one
// that holds something else is passed over.
void findHandOff(ListerRun& run);

}  // namespace korva
