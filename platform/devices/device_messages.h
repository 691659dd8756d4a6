#pragma once
// The messages both programs show for a failed device or an error that no
// recovery names: one text each, so the analyser and the lister agree.
#include <string>

namespace korva {

inline constexpr const char kDiskNotReadyMessage[] =
    "Disk not ready.  Insert disk and/or close door; press space bar to continue";
inline constexpr const char kPrinterNotReadyMessage[] =
    "Printer not ready.  Ready printer & press space bar to continue.";

// Under a prompt that F10 leaves, in both programs.
inline constexpr const char kF10ReturnHint[] =
    "                      (F10 KEY TO RETURN TO MAIN MENU)";

// "Error ###  has occurred.  See the BASIC manual for explanation."
std::string numberedErrorMessage(int errorNumber);

}  // namespace korva
