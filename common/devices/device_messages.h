#pragma once
// The messages both programs show for a failed device or an error that no
// recovery names: one text each, so the analyser and the lister agree.
#include <string>

namespace korva {

inline constexpr const char kDiskNotReadyMessage[] =
    "Disk not ready.  Insert disk and/or close door; press space bar to continue";
inline constexpr const char kPrinterNotReadyMessage[] =
    "Printer not ready.  Ready printer & press space bar to continue.";

// "Error ###  has occurred.  See the BASIC manual for explanation."
std::string numberedErrorMessage(int errorNumber);

}  // namespace korva
