#pragma once
// The page's style sheet: a layout that reads from a phone's width up (the
// listing's lines scroll inside their own box, never the page), sticky
// table headings below the bar, the print style (no navigation, lines and
// rows wrapped, headings repeated, a page break between sections) and the
// dark colours the reader's system asks for. Every colour of text keeps a
// contrast of at least 4.5:1 on its background.
#include <string_view>

namespace korva {

std::string_view pageStyle();

}  // namespace korva
