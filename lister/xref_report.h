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

// Produces the sections from an opened reader onto opened pages.
void produceReportSections(XrefReader& reader, ReportPages& pages, const ListerSettings& settings);

// The whole report, from the opening test of the file to the end of its
// last section. The file is validated first: a damaged file gives a
// message that names the broken rule, and a return to the analyser
// (ReturnToAnalyser), before anything is shown or printed.
void runXrefReport(ListerRun& run);

}  // namespace korva
