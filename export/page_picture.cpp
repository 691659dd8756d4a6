/*
 * Draws a program's subroutine graph as SVG for its page, or gives a sentence saying why there is
 * none; one of the two strings is left empty.
 */
#include "export/page_picture.h"

#include <stdexcept>

#include "export/dot_export.h"
#include "export/svg_render.h"

namespace korva {

HtmlGraph pagePicture(const ProgramModel& m) {
  PageGraph graph = pageGraph(m);
  if (!graph.drawable()) {
    // A cut graph takes one off its count: 401 edges read "more than 400".
    std::string calls = (graph.cut ? "more than " : "") + std::to_string(graph.edges - graph.cut);
    return {"", "The subroutine graph has " + std::to_string(graph.nodes) + " routines and " +
                    calls +
                    " calls, too many to draw in the page; korvatex export svg --calls draws it."};
  }
  try {
    return {renderSvg(graph.dot), ""};
  } catch (const std::runtime_error& e) {
    return {"", std::string("No subroutine graph: ") + e.what()};
  }
}

}  // namespace korva
