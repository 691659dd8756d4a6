#pragma once
// One self-contained page for a program: the listing with every statement
// number an anchor (#L1000), references and names as links, the
// cross-reference tables, the diagnostics and, when given, the subroutine
// graph as inline SVG. No external file, no network, no script.
#include <string>
#include <string_view>
#include <vector>

#include "model/program_model.h"

namespace korva {

struct HtmlGraph {
  std::string svg;   // the subroutine graph drawn by dot; empty when there is none
  std::string note;  // shown instead when there is no picture
};

std::string htmlPage(const ProgramModel& model, const HtmlGraph& graph);

// A link from a span of the listing to another page (a program another
// one starts, at its entry line).
struct HtmlOutsideLink {
  long fileLine = 0;  // 1-based
  long column = 0;    // 1-based
  long length = 0;
  std::string href;   // "MUSIC.BAS.html#L1000"
  std::string title;  // "CHAIN MUSIC.BAS, line 1000"
};

// The page with links to other pages over their spans (each wins over a
// name or reference at the same place).
std::string htmlPage(const ProgramModel& model, const HtmlGraph& graph,
                     const std::vector<HtmlOutsideLink>& outside);

// PC text as HTML text: every byte as the PC character set shows it (a tab
// stays a tab), with &, <, >, " and ' escaped.
void appendHtmlText(std::string& out, std::string_view pcText);

}  // namespace korva
