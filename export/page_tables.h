#pragma once
// The page's sections besides the listing: the stop, the 1986 analysis's
// diagnostics, the checks' findings, the statements referred to with who
// refers to each, the targets outside the listing, the name tables and
// the index of routines. Every reference list wraps, its numbers apart.
#include <string>

#include "export/page_facts.h"

namespace korva {

// How the page was read, for what it says of a stop.
struct PageReading {
  bool unnumbered = false;  // lines without a number were read as part of the one before
};

void appendStopNotice(std::string& out, const PageFacts& facts, const PageReading& reading);
void appendDiagnostics(std::string& out, const PageFacts& facts);
void appendFindings(std::string& out, const PageFacts& facts);
void appendStatements(std::string& out, const PageFacts& facts);
void appendNameTable(std::string& out, const PageFacts& facts, NameCategory category);
// The routines as links for the bar's index: start, title, callers.
void appendRoutineIndex(std::string& out, const PageFacts& facts);

}  // namespace korva
