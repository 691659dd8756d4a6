/*
 * Builds the message texts and passes each to the observer through emit, which adds the kind, the
 * statement and the current file line. Nothing is returned, so a caller simply carries on after
 * reporting.
 */
#include "engine/analysis/diagnostics.h"

namespace korva {

namespace {

// The text is a view, often of a temporary string that lives only until this call returns; whoever
// needs it later must copy it.
void emit(Diagnostics& d, DiagnosticKind kind, std::string_view text, long statement) {
  d.observer.diagnostic({kind, text, statement, d.fileLine});
}

}  // namespace

std::string statementNumberText(long statement) {
  // The sign has its own column: 7 gives " 7 " and -7 gives "-7 ".
  std::string text = statement < 0 ? "-" : " ";
  text += std::to_string(statement < 0 ? -statement : statement);
  text += ' ';
  return text;
}

void reportSyntaxError(Diagnostics& d, long statement) {
  emit(d, DiagnosticKind::SyntaxError,
       "SYNTAX ERROR IN STATEMENT " + statementNumberText(statement), statement);
}

void reportMissingParameter(Diagnostics& d, long statement) {
  emit(d, DiagnosticKind::MissingParameter,
       "MISSING PARAMETER IN STATEMENT " + statementNumberText(statement), statement);
}

void reportInvalidParameter(Diagnostics& d, long statement) {
  emit(d, DiagnosticKind::InvalidParameter,
       "INVALID PARAMETER IN STATEMENT " + statementNumberText(statement), statement);
}

void reportCommand(Diagnostics& d, long statement, std::string_view word) {
  std::string text =
      "** CAUTION ** - STATEMENT NO. " + numberField(statement, 5) + " CONTAINS A COMMAND...  ";
  text += word;
  emit(d, DiagnosticKind::CommandCaution, text, statement);
}

void reportIncompleteLiteral(Diagnostics& d, long statement, std::string_view text) {
  // The statement number is not part of this text; it travels only in the diagnostic's statement
  // field.
  std::string message = "INCOMPLETE CHARACTER STRING IN STATEMENT ";
  message += text;
  emit(d, DiagnosticKind::IncompleteString, message, statement);
}

}  // namespace korva
