/*
 * Sorts the characters of a BASIC line into code, strings, DATA and remarks, so that a word inside
 * a literal or a remark is not taken for a statement. textParts makes the marks in one pass;
 * codeStatements splits a line by them, and inCode looks up the mark at one place.
 */
#include "checks/code_text.h"

#include <cctype>

namespace korva {

namespace {

// toupper is undefined for negative values, which a plain char above 127 may have; hence the cast.
char upper(char c) {
  return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

bool isBlank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view trimLeft(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && isBlank(s[i])) ++i;
  return s.substr(i);
}

// True when the statement read so far has just become a remark: REM at
// its start or straight after THEN or ELSE.
bool startsRemark(std::string_view current) {
  if (current.size() < 3 || current.substr(current.size() - 3) != "REM") return false;
  std::string_view before = current.substr(0, current.size() - 3);
  while (!before.empty() && isBlank(before.back())) before.remove_suffix(1);
  if (trimLeft(before).empty()) return true;
  // The size test keeps the unsigned subtraction from wrapping when fewer than four characters are
  // left.
  std::string_view last = before.substr(before.size() >= 4 ? before.size() - 4 : 0);
  return last == "THEN" || last == "ELSE";
}

}  // namespace

std::vector<TextPart> textParts(std::string_view text) {
  std::vector<TextPart> parts(text.size(), TextPart::Code);
  std::string current;  // the code of the statement so far, in capitals
  bool inString = false;
  bool inData = false;
  bool lineNumber = true;  // the digits a line begins with are no statement text
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    // Once false it stays false, so digits later in the line are read as code.
    lineNumber = lineNumber && std::isdigit(static_cast<unsigned char>(c));
    if (lineNumber) continue;
    if (inString || c == '"') {
      parts[i] = TextPart::String;
      // Both quotes belong to the string: the opening one turns the state on, the closing one off.
      inString = inString ? c != '"' : true;
      continue;
    }
    // Strings were dealt with above, so a colon here ends the statement, and DATA with it.
    if (c == ':') {
      inData = false;
      current.clear();
      continue;
    }
    if (inData) {
      parts[i] = TextPart::Data;
      continue;
    }
    // Tested after DATA, so an apostrophe among data items starts no remark.
    if (c == '\'') {
      for (size_t j = i; j < text.size(); ++j) parts[j] = TextPart::Remark;
      break;
    }
    current.push_back(upper(c));
    if (startsRemark(current)) {
      // i is at the M, so i - 2 is the R: in "10 REM", 5 - 2 = 3.
      for (size_t j = i - 2; j < text.size(); ++j) parts[j] = TextPart::Remark;
      break;
    }
    // Set after the last A, so the word DATA itself stays code.
    if (trimLeft(current) == "DATA") inData = true;
  }
  return parts;
}

bool beginsWithWord(std::string_view statement, std::string_view word) {
  // Lets "GO TO 100" match "GOTO" by comparing what follows GO without its blanks.
  if (word.substr(0, 2) == "GO" && statement.substr(0, 2) == "GO") {
    return beginsWithWord(trimLeft(statement.substr(2)), word.substr(2));
  }
  return statement.substr(0, word.size()) == word;
}

std::vector<std::string> codeStatements(std::string_view text) {
  std::vector<TextPart> parts = textParts(text);
  std::vector<std::string> out;
  std::string current;
  auto finish = [&] {
    std::string_view s = trimLeft(current);
    // DATA leaves an empty entry, so later statements keep their index.
    out.emplace_back(beginsWithWord(s, "DATA") ? std::string() : std::string(s));
    current.clear();
  };
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (parts[i] == TextPart::Code && c == ':') {
      // Inside strings just the quotes are kept: PRINT "hi" becomes PRINT "".
      finish();
    } else if (parts[i] == TextPart::Code || (parts[i] == TextPart::String && c == '"')) {
      current.push_back(upper(c));
    }
  }
  finish();
  return out;
}

// The view points into model.lines and is good only while that line lives unchanged.
std::string_view textAfterNumber(const EngineModel& model, const EngineStatement& statement) {
  if (statement.fileLine < 1 || statement.fileLine > static_cast<long>(model.lines.size())) {
    return {};
  }
  std::string_view line = model.lines[static_cast<size_t>(statement.fileLine - 1)];
  if (statement.place.length == 0) return line;
  // A number at column 1 of length 2 ends at index 2, where the rest begins.
  size_t end = static_cast<size_t>(statement.place.column - 1 + statement.place.length);
  return end <= line.size() ? line.substr(end) : std::string_view();
}

bool inCode(const EngineModel& model, const SourcePlace& place) {
  if (place.fileLine < 1 || place.fileLine > static_cast<long>(model.lines.size())) return false;
  const std::string& line = model.lines[static_cast<size_t>(place.fileLine - 1)];
  size_t at = static_cast<size_t>(place.column - 1);
  // For column 0 the index has wrapped round; this test returns before it is used.
  if (place.column < 1 || at >= line.size()) return false;
  // Only the line up to the reference decides its part.
  return textParts(std::string_view(line).substr(0, at + 1))[at] == TextPart::Code;
}

}  // namespace korva
