#pragma once
// The hand-off to the lister: the hand-off file with the frozen selections,
// the options and the file names, then the lister in place of the analyser.
#include <functional>
#include <string>
#include <vector>

#include "faces/menu/analyser_context.h"
#include "formats/xref/handoff_file.h"

namespace korva {

// Starts a sibling program by name in place of this one; returns only by
// throwing.
using SiblingStarter =
    std::function<void(const std::string& program, const std::vector<std::string>& args)>;

// The hand-off record of this cycle.
HandOff handOffRecord(const CycleState& cycle);

// Closes the source program file, writes the hand-off file ctx.handOffName,
// gives the terminal back, closes all files and starts the lister with the
// platform options. Failures go through the error handler: a retry after a
// device prompt repeats the failed step from its start.
[[noreturn]] void handOff(AnalyserContext& ctx);
[[noreturn]] void handOff(AnalyserContext& ctx, const SiblingStarter& start);

}  // namespace korva
