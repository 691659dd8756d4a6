#pragma once
// The rules for statements that name files, devices and programs: the
// direct-mode commands, CHAIN, OPEN, FIELD and WIDTH, which record
// input/output items (names that begin with two blanks).
#include <string>

#include "engine/analysis/analysis_context.h"

namespace korva {

// A string literal, a string variable ("$" suffix), or a name whose first
// letter DEFSTR has declared string.
bool isStringItem(const TypeDeclarations& types, const std::string& word);
// The input/output name of a literal as nextItem delivers it: two blanks,
// a quote, the text in capitals filled to even length, a quote.
void normaliseLiteral(const std::string& literal, std::string& out);

// After a recorded Command word (in state.word): the caution and the
// command's file name.
void commandRule(AnalysisContext& ctx);
void chainRule(AnalysisContext& ctx);
void openRule(AnalysisContext& ctx);
void fieldRule(AnalysisContext& ctx);
void widthRule(AnalysisContext& ctx);

}  // namespace korva
