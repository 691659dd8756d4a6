#pragma once
// The start of a processing run: the cross-reference file opened as a file
// of 128-byte records, the processing screen, the processing time and date,
// the reserved words for the chosen level, and the analysis of the source
// program with every batch flushed into the cross-reference file.
#include <string>

#include "faces/menu/analyser_context.h"

namespace korva {

// The processing screen, the cursor left at row 21, column 1.
void showProcessingScreen(Console& console, const std::string& sourceName,
                          const std::string& xrefName);

// Runs the whole processing of ctx.source into ctx.cycle.xrefName and
// returns when the final flush is complete; both files are closed then.
void startProcessing(AnalyserContext& ctx);

}  // namespace korva
