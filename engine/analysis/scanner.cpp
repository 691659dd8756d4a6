#include "engine/analysis/scanner.h"

namespace korva {

namespace {

void startScan(AnalysisState& s) {
  s.endOfLine = false;
  s.endOfStatement = false;
  s.parenFollows = false;
  s.word.clear();
}

bool isWordChar(int c) {
  return isLetter(c) || isDigit(c);
}

// "D" or "E" right after a digit or a point is the exponent letter of a
// numeric constant.
bool isExponentLetter(const AnalysisState& s) {
  int c = charAt(s, s.position);
  if (c != 'D' && c != 'E') return false;
  int before = charAt(s, s.position - 1);
  return isDigit(before) || before == '.';
}

// The ampersand constant (&H.., &O.., &..): the "&" and the letters and
// digits after it.
void skipAmpersandConstant(AnalysisState& s) {
  ++s.position;
  while (isWordChar(charAt(s, s.position))) ++s.position;
}

// After a word: past one character and any blanks; a "(" there is taken.
void parenthesisTest(AnalysisState& s) {
  ++s.position;
  while (charAt(s, s.position) == ' ') ++s.position;
  if (charAt(s, s.position) == '(') {
    s.parenFollows = true;
    ++s.position;
  }
}

// One step over a character that begins no word. Returns false when the
// scan ends there (flags set).
bool passOver(AnalysisState& s, int c) {
  switch (c) {
    case -1:
    case 0:
    case '\'':
      s.endOfLine = true;
      return false;
    case ':':
      s.endOfStatement = true;
      ++s.position;
      return false;
    case '&':
      skipAmpersandConstant(s);
      return true;
    default:
      ++s.position;
      return true;
  }
}

// A string literal for nextItem, from its opening quote.
void collectLiteral(AnalysisState& s, Diagnostics& d) {
  s.wordStart = s.position;
  s.word.push_back('"');
  ++s.position;
  for (;;) {
    int c = charAt(s, s.position);
    s.wordEnd = s.position;
    if (c < 0) {
      s.endOfLine = true;
      reportIncompleteLiteral(d, s.statementNumber, s.word);
      s.word.clear();
      return;
    }
    s.word.push_back(static_cast<char>(c));
    ++s.position;
    if (c == '"') {
      s.wordEnd = s.position;
      evenFill(s.word);
      return;
    }
  }
}

}  // namespace

void evenFill(std::string& text) {
  if (text.size() % 2 != 0) text.push_back(' ');
}

void nextWord(AnalysisState& s) {
  startScan(s);
  for (;;) {
    int c = charAt(s, s.position);
    if (isLetter(c)) {
      if (isExponentLetter(s)) {
        ++s.position;
        continue;
      }
      collectWord(s);
      return;
    }
    if (c == '"') {
      size_t close = s.line.find('"', static_cast<size_t>(s.position));
      if (close == std::string::npos) {
        s.endOfLine = true;
        return;
      }
      s.position = static_cast<long>(close) + 2;
      continue;
    }
    if (!passOver(s, c)) return;
  }
}

void nextItem(AnalysisState& s, Diagnostics& d) {
  startScan(s);
  for (;;) {
    int c = charAt(s, s.position);
    if (c == '"') {
      collectLiteral(s, d);
      return;
    }
    if (isLetter(c)) {
      if (isExponentLetter(s)) {
        ++s.position;
        continue;
      }
      collectWord(s);
      return;
    }
    if (!passOver(s, c)) return;
    // A quote right after an ampersand constant is passed over alone.
    if (c == '&' && charAt(s, s.position) == '"') ++s.position;
  }
}

void collectWord(AnalysisState& s) {
  // The first character, then letters, digits and points, taken as a run.
  long end = s.position + 1;
  for (int c = charAt(s, end); isWordChar(c) || c == '.'; c = charAt(s, end)) ++end;
  s.word.append(s.line, static_cast<size_t>(s.position - 1), static_cast<size_t>(end - s.position));
  s.wordStart = s.position;
  s.wordEnd = end;
  s.position = end;
  int c = charAt(s, s.position);
  if (isTypeSuffix(c)) {
    s.word.push_back(static_cast<char>(c));
    ++s.wordEnd;
    parenthesisTest(s);
  } else if (c == ' ') {
    parenthesisTest(s);
  } else if (c == -1 || c == 0 || c == '\'') {
    s.endOfLine = true;
  } else if (c == '(') {
    s.parenFollows = true;
    ++s.position;
  } else if (c == ':') {
    s.endOfStatement = true;
    ++s.position;
  }
  evenFill(s.word);
}

const std::string& peekWord(AnalysisState& s) {
  s.phrase.clear();
  long p = s.position;
  while (charAt(s, p) == ' ') ++p;
  int c = charAt(s, p);
  if (c == '#') {
    s.phrase = s.word;
    if (!s.phrase.empty() && s.phrase.back() == ' ') {
      s.phrase.back() = '#';
    } else {
      s.phrase += "# ";
    }
    s.phraseEnd = p + 1;
    return s.phrase;
  }
  if (!isLetter(c)) return s.phrase;
  s.phraseWordStart = p;
  long end = p;
  while (isWordChar(charAt(s, end)) || charAt(s, end) == '.') ++end;
  if (isTypeSuffix(charAt(s, end))) ++end;
  s.phrase = s.word;
  if (s.phrase.empty() || s.phrase.back() != ' ') s.phrase.push_back(' ');
  s.phrase.append(s.line, static_cast<size_t>(p - 1), static_cast<size_t>(end - p));
  evenFill(s.phrase);
  s.phraseEnd = end;
  return s.phrase;
}

void nextDigits(AnalysisState& s) {
  bool afterErl = wordIs(s.word, "ERL ");
  for (;;) {
    int c = charAt(s, s.position);
    bool skip = c == ' ' || c == ',' || (afterErl && (c == '=' || c == '<' || c == '>'));
    if (!skip) break;
    ++s.position;
  }
  s.word.clear();
  while (isDigit(charAt(s, s.position))) {
    s.word.push_back(static_cast<char>(charAt(s, s.position)));
    ++s.position;
  }
}

}  // namespace korva
