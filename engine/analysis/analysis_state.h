#pragma once
// The state of the analysis of one source line, shared by the scanner, the
// classification and the statement rules.
#include <array>
#include <string>
#include <string_view>

namespace korva {

constexpr int kExcludedWordSlots = 5;

// The ON form the current statement has recorded last, which decides the
// kind of the statement numbers after GOTO and GOSUB.
enum class OnForm { None, On, OnError, OnEvent };

struct AnalysisState {
  std::string line;          // the current source line, without its line end
  long fileLine = 0;         // its line in the source file, 1-based
  long position = 1;         // scan position, 1-based; past the end reads as the end
  long statementNumber = 0;  // the statement the current line belongs to
  std::string word;          // the word the scanner delivered last
  long wordStart = 0;        // where the word stands in the line: its first column
  long wordEnd = 0;          // and the column after its last character
  OnForm onForm = OnForm::None;
  bool endOfLine = false;        // nothing more of this line is analysed
  bool endOfStatement = false;   // a colon has been passed
  bool parenFollows = false;     // the word is followed, maybe after blanks, by "("
  bool plainWordMode = false;    // reserved words recorded without attributes
  bool declarationMode = false;  // a reserved word is a syntax error
  std::array<std::string, kExcludedWordSlots> excludedWords;
  int excludedCount = 0;

  // Working buffers reused from word to word, so that the steady state
  // allocates nothing: the phrase of peekWord and composed names.
  std::string phrase;
  long phraseWordStart = 0;  // the column of the phrase's second word
  long phraseEnd = 0;
  std::string scratch;
  std::string bare;  // a name without its type suffix
};

// The byte at a 1-based position, or -1 past either end of the line.
inline int charAt(const AnalysisState& s, long pos) {
  if (pos < 1 || pos > static_cast<long>(s.line.size())) return -1;
  return static_cast<unsigned char>(s.line[static_cast<size_t>(pos - 1)]);
}

// Whether a word (or any text) is exactly the literal.
inline bool wordIs(const std::string& text, std::string_view literal) {
  return std::string_view(text) == literal;
}

inline bool isLetter(int c) {
  return c >= 'A' && c <= 'Z';
}
inline bool isDigit(int c) {
  return c >= '0' && c <= '9';
}
inline bool isTypeSuffix(int c) {
  return c == '#' || c == '!' || c == '%' || c == '$';
}

}  // namespace korva
