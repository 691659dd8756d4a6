/*
 * Puts a flush step into words, choosing each part from one field of the event.
 */
#include "engine/analysis/processing_observer.h"

namespace korva {

std::string progressWords(const ProgressEvent& event) {
  // The double blanks keep alternatives equally long: 27 characters here, 20 for the references.
  std::string words = event.final ? "ALL STATEMENTS PROCESSED - " : "INTERMEDIATE  PROCESSING - ";
  if (event.step == FlushStep::Sorting)
    words += "SORTING ";
  else
    words += event.merging ? "MERGING " : "WRITING ";
  words += event.statements ? "STATEMENT REFERENCES" : "VARIABLE  REFERENCES";
  if (event.step == FlushStep::Writing) words += " ONTO DISK";
  return words;
}

}  // namespace korva
