#pragma once
// The cross-reference-file dialogue for F3 and F4: asks for the name of a
// cross-reference file, takes its options, completes it, and accepts it
// only when it is a complete cross-reference file; then the hand-off. When
// F1 has just written the file, its name is taken without a question.
#include <string>

#include "faces/menu/analyser_context.h"

namespace korva {

void runXrefFileDialogue(AnalyserContext& ctx);

// The F10 hint and the cross-reference name asked until a complete file is
// named (none is asked when processing named it already), then the hint
// for the return: afterwards ctx.cycle.xrefName names a complete
// cross-reference file. The hand-off is not part of it.
void askXrefFileForReport(AnalyserContext& ctx);

enum class XrefHeaderCheck { Complete, NotXref, Incomplete };
// The test of the first line: its first 30 characters must be the header
// text, and characters 31 and 32 must not be "XX".
XrefHeaderCheck checkXrefHeader(const std::string& firstLine);

}  // namespace korva
