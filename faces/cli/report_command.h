#pragma once
// `korvatex report`: the cross-reference report exactly as the printer
// receives it, from a cross-reference file or from a BASIC program that is
// processed first in memory.
#include <CLI/CLI.hpp>
#include <string>

#include "faces/cli/command_context.h"
#include "report/report_sections.h"

namespace korva {

struct ReportRequest {
  std::string input;
  std::string output;
  std::string omit;  // letters of S, R, V, I: the sections left out
  bool crlf = false;
  std::string charset;  // utf-8, pc, or empty: as the terminal takes it
  bool quiet = false;
  int level = 2;
  bool unnumbered = false;
  std::string clock;
};

void addReportCommand(CLI::App& app, CommandContext& ctx);
int runReport(const ReportRequest& request, CommandContext& ctx);

// The sections --omit leaves out.
ReportOmissions reportOmissions(const std::string& omit);

// A name ending in .REF (in any case) is a cross-reference file.
bool isXrefName(const std::string& path);

}  // namespace korva
