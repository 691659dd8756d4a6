#pragma once
// Classification of each word the word loop finds: a reserved word (with
// the joining of reserved phrases and the rule its attributes name), a
// user function, a variable or array, or a word that is not recorded.
#include <string>

#include "engine/analysis/analysis_context.h"

namespace korva {

// The per-word step for the non-empty state.word just delivered by
// nextWord, with the flags as the scanner left them.
void classifyWord(AnalysisContext& ctx);
// A syntax error when the name is a reserved word.
void checkNotReserved(AnalysisContext& ctx, const std::string& name);
// A name that is a reserved word with a type suffix: WIDTH# and CLOSE#
// become the reserved words WIDTH and CLOSE, any other is a syntax error.
void checkTypeSuffix(AnalysisContext& ctx, std::string& name);
// Appends the array mark: 'A ' becomes 'A() ', 'AB' becomes 'AB()'.
void markArray(std::string& name);

}  // namespace korva
