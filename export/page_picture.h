#pragma once
// The subroutine graph a program's page shows: drawn by dot when it is
// small enough, otherwise a note that says why there is none.
#include "analyser/model/program_model.h"
#include "export/html_export.h"

namespace korva {

HtmlGraph pagePicture(const ProgramModel& model);

}  // namespace korva
