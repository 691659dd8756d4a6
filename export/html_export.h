#pragma once
// One self-contained page for a program: a bar that stays in view (the
// sections, the index of routines, a search box, a go-to-line field), the
// listing with every statement number an anchor (#L1000), references and
// names as links, the cross-reference tables, the findings of the checks
// and the diagnostics of the 1986 analysis, and the subroutine graph as
// inline SVG. No external file, no network; its script is inside it.
#include <string>
#include <vector>

#include "export/html_text.h"
#include "export/page_facts.h"
#include "export/page_tables.h"
#include "model/program_model.h"

namespace korva {

struct HtmlGraph {
  std::string svg;   // the subroutine graph drawn by dot; empty when there is none
  std::string note;  // shown instead when there is no picture
};

struct HtmlPageInput {
  std::vector<PageFinding> findings;        // what check tells: the reading's notes, the findings
  std::vector<PageDiagnostic> diagnostics;  // what the 1986 analysis said
  PageReading reading;                      // how the program was read
  // Links to other pages over their spans of the listing (each wins over a
  // name or reference at the same place).
  std::vector<HtmlOutsideLink> outside;
};

std::string htmlPage(const ProgramModel& model, const HtmlGraph& graph, const HtmlPageInput& input);

// The page with the notes of the reading, without the checks' findings and
// the 1986 analysis's diagnostics, read as by default.
std::string htmlPage(const ProgramModel& model, const HtmlGraph& graph);

// The same, with links to other pages over their spans.
std::string htmlPage(const ProgramModel& model, const HtmlGraph& graph,
                     const std::vector<HtmlOutsideLink>& outside);

}  // namespace korva
