#pragma once
// The source-program dialogue: asks for the BASIC program file, takes the
// options from the typed name, completes it, makes sure the file is a
// program saved as text and reopens it. With F1 chosen it goes on to ask
// for the cross-reference file and starts processing, and returns when
// processing is complete; without F1 it passes on to the hand-off (F2
// alone) or the cross-reference-file dialogue and does not return.
#include <string>

#include "faces/menu/analyser_context.h"

namespace korva {

void runSourceDialogue(AnalyserContext& ctx);

// The pause, the F10 hint, and the source name asked until a file is
// accepted; it is then open at its first line in ctx.source.
void askSourceProgram(AnalyserContext& ctx);

// The F10 hint on row 25 with its Enter-key symbol; the cursor goes back
// to the row it was on, or to row 10 from row 1.
void showF10Hint(Console& console);

// Whether the first line of a file is that of a program saved as text: a
// line number (leading blanks, a digit), a number above 0, or with the N
// option a line beginning with a blank or a letter. Tokenised and other
// binary files fail.
bool isProgramText(const std::string& firstLine, bool runningNumbers);

// The cross-reference name for processing, asked until it is settled:
// refused when it is the source name, confirmed when the file exists.
// Sets ctx.cycle.xrefName.
void askXrefNameForProcessing(AnalyserContext& ctx);

}  // namespace korva
