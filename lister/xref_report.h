#pragma once
// The cross-reference report: reads the cross-reference file named in the
// settings and shows or prints its statement-reference section and its
// reserved-word, variable and input/output sections, page by page.
#include <string>

#include "common/xref/xref_layout.h"
#include "common/xref/xref_reader.h"
#include "lister/lister_run.h"
#include "lister/report_pages.h"

namespace korva {

// The heading values: the source name without trailing blanks and without
// a drive ("B:PROG.BAS" shows as "PROG.BAS"), the date and the time.
PageHeading headingFromHeader(const XrefHeader& header);

// Reads the whole file once through the forward reader; throws
// XrefFormatError naming the first rule the file breaks, so that a damaged
// file is refused before anything is shown or printed.
void checkReportable(XrefReader& reader);

// Produces the sections from an opened reader onto opened pages.
void produceReportSections(XrefReader& reader, ReportPages& pages, const ListerSettings& settings);

// The whole report, from the opening test of the file to the end of its
// last section. A damaged file gives its message and a return to the
// analyser (ReturnToAnalyser).
void runXrefReport(ListerRun& run);

}  // namespace korva
