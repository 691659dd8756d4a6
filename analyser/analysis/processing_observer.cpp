/*
 * Turns reference kinds and progress events into fixed wording. Both functions depend on nothing
 * but their argument.
 */
#include "analyser/analysis/processing_observer.h"

namespace korva {

std::string_view referenceKindName(ReferenceKind kind) {
  // Without a default label, compilers can warn about an enumerator that has no case.
  switch (kind) {
    case ReferenceKind::Goto:
      return "goto";
    case ReferenceKind::Gosub:
      return "gosub";
    case ReferenceKind::Then:
      return "then";
    case ReferenceKind::Else:
      return "else";
    case ReferenceKind::Restore:
      return "restore";
    case ReferenceKind::Resume:
      return "resume";
    case ReferenceKind::Return:
      return "return";
    case ReferenceKind::Run:
      return "run";
    case ReferenceKind::Erl:
      return "erl";
    case ReferenceKind::List:
      return "list";
    case ReferenceKind::Llist:
      return "llist";
    case ReferenceKind::Delete:
      return "delete";
    case ReferenceKind::Edit:
      return "edit";
    case ReferenceKind::Renum:
      return "renum";
    case ReferenceKind::Auto:
      return "auto";
    case ReferenceKind::ChainDelete:
      return "chain-delete";
    case ReferenceKind::OnGoto:
      return "on-goto";
    case ReferenceKind::OnGosub:
      return "on-gosub";
    case ReferenceKind::OnErrorGoto:
      return "on-error-goto";
    case ReferenceKind::OnEventGosub:
      return "on-event-gosub";
    case ReferenceKind::Other:
      break;
  }
  return "other";
}

std::string progressWords(const ProgressEvent& event) {
  // The doubled blank makes both openings 27 characters long, so the words that follow start in
  // the same column.
  std::string words = event.final ? "ALL STATEMENTS PROCESSED - " : "INTERMEDIATE  PROCESSING - ";
  // The merging flag counts only outside the sorting step.
  if (event.step == FlushStep::Sorting)
    words += "SORTING ";
  else
    words += event.merging ? "MERGING " : "WRITING ";
  words += event.statements ? "STATEMENT REFERENCES" : "VARIABLE  REFERENCES";
  // A final, merging write of statements reads "ALL STATEMENTS PROCESSED - MERGING STATEMENT
  // REFERENCES ONTO DISK".
  if (event.step == FlushStep::Writing) words += " ONTO DISK";
  return words;
}

}  // namespace korva
