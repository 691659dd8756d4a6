#pragma once
// The cross-reference report: reads the cross-reference file named in the
// settings and shows or prints its statement-reference section and its
// reserved-word, variable and input/output sections, page by page.
#include <string>

#include "faces/lister/lister_run.h"
#include "report/report_sections.h"

namespace korva {

// The whole report, from the opening test of the file to the end of its
// last section. The file is validated first: a damaged file gives a
// message that names the broken rule, and a return to the analyser
// (ReturnToAnalyser), before anything is shown or printed.
void runXrefReport(ListerRun& run);

}  // namespace korva
