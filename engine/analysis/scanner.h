#pragma once
// The lexical scanner over AnalysisState::line: words (names and reserved
// words), string literals and digit runs. Every word is delivered filled to
// even length; numbers, operators, punctuation and blanks produce nothing.
#include <string>

#include "engine/analysis/analysis_state.h"
#include "engine/analysis/diagnostics.h"

namespace korva {

// The next word of the statement, passing over string literals; or an
// empty word with endOfStatement or endOfLine set.
void nextWord(AnalysisState& s);
// Like nextWord, but a string literal is delivered as a word, quotes
// included; a literal without its closing quote is reported and ends the
// line.
void nextItem(AnalysisState& s, Diagnostics& d);
// Collects the word that begins at the current character (word must be
// empty); sets the flags, leaves position on the first unused character.
void collectWord(AnalysisState& s);
// The phrase of the current word and the word that follows it, in
// s.phrase (empty when no word follows), with the position after that
// word in s.phraseEnd. Neither position nor word changes.
const std::string& peekWord(AnalysisState& s);
// The next run of digits in word, or an empty word.
void nextDigits(AnalysisState& s);
// Appends one blank to a text of odd length.
void evenFill(std::string& text);

}  // namespace korva
