#pragma once
// The statement rules for statement-number references and declarations:
// number lists, DATA/COMMON/PLAY modes, DEFINT/DEFSNG/DEFDBL/DEFSTR, DIM
// and LINE.
#include "engine/analysis/analysis_context.h"

namespace korva {

// Records a reference for every digit run that follows.
void readNumberList(AnalysisContext& ctx);
// The rule of the Special word in state.word, just recorded.
void specialStatement(AnalysisContext& ctx);
// Passes over the rest of a statement after a syntax error; the character
// at the current position is passed over unseen.
void skipStatement(AnalysisState& s);
// The letter ranges of a type declaration of the given kind
// (kTypeInteger .. kTypeString).
void declareTypes(AnalysisContext& ctx, int kind);
// The arrays of a DIM statement with their dimension texts.
void declareArrays(AnalysisContext& ctx);

}  // namespace korva
