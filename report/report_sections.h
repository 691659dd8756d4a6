#pragma once
// The sections of the cross-reference report read from an opened file onto
// opened pages: the statement references, then the reserved words, the
// variables and the input/output items.
#include "formats/xref/xref_layout.h"
#include "formats/xref/xref_reader.h"
#include "report/report_pages.h"

namespace korva {

// The sections left out (the S, R, V and I options of the report).
struct ReportOmissions {
  bool statements = false;
  bool reservedWords = false;
  bool variables = false;
  bool ioItems = false;
};

// The heading values: the source name without trailing blanks and without
// a drive ("B:PROG.BAS" shows as "PROG.BAS"), the date and the time.
PageHeading headingFromHeader(const XrefHeader& header);

// Produces the sections from an opened reader onto opened pages.
void produceReportSections(XrefReader& reader, ReportPages& pages, const ReportOmissions& omit);

}  // namespace korva
