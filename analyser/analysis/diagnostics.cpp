/*
 * Builds the text of the statement diagnostics and passes it to emit, the one place here that
 * touches the console and the shared flag. Statement numbers appear either with a sign position
 * and trailing blank or, in the caution, in five columns.
 */
#include "analyser/analysis/diagnostics.h"

namespace korva {

namespace {

void emit(Diagnostics& d, std::string_view text, bool setsFlag) {
  d.console.beep();
  d.console.print(text, true);
  // The flag is raised here but not lowered, so an incomplete literal reported after a syntax
  // error leaves it true.
  if (setsFlag) d.shown = true;
}

}  // namespace

std::string statementNumberText(long statement) {
  std::string text = statement < 0 ? "-" : " ";
  text += std::to_string(statement < 0 ? -statement : statement);
  text += ' ';
  return text;
}

std::string numberField(long value, int width) {
  std::string digits = std::to_string(value);
  // Returning early also keeps the unsigned subtraction below from wrapping: 123456 in width 5
  // becomes "%123456".
  if (static_cast<int>(digits.size()) > width) return "%" + digits;
  return std::string(static_cast<size_t>(width) - digits.size(), ' ') + digits;
}

void reportSyntaxError(Diagnostics& d, long statement) {
  emit(d, "SYNTAX ERROR IN STATEMENT " + statementNumberText(statement), true);
}

void reportMissingParameter(Diagnostics& d, long statement) {
  emit(d, "MISSING PARAMETER IN STATEMENT " + statementNumberText(statement), true);
}

void reportInvalidParameter(Diagnostics& d, long statement) {
  emit(d, "INVALID PARAMETER IN STATEMENT " + statementNumberText(statement), true);
}

void reportCommand(Diagnostics& d, long statement, std::string_view word) {
  std::string text =
      "** CAUTION ** - STATEMENT NO. " + numberField(statement, 5) + " CONTAINS A COMMAND...  ";
  text += word;
  emit(d, text, true);
}

void reportIncompleteLiteral(Diagnostics& d, std::string_view text) {
  std::string message = "INCOMPLETE CHARACTER STRING IN STATEMENT ";
  message += text;
  emit(d, message, false);
}

}  // namespace korva
