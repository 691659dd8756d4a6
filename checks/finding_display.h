#pragma once
// A finding as a person at a terminal reads it: the compiler form, with
// the severity and the check's name in colour when asked, and the source
// line with a caret under the place, as compilers show it.
#include <string>
#include <string_view>
#include <vector>

#include "checks/check_registry.h"
#include "model/model_lines.h"
#include "platform/devices/text_charset.h"

namespace korva {

struct DisplayStyle {
  bool colour = false;  // ANSI colours for the place, the severity and the check's name
  bool caret = false;   // the source line and a caret under the column
};

// The finding's line (and, with a caret, two more), each ended by a line
// end. `lines` are the program's lines as read, in `charset`: PC bytes are
// shown as the PC shows them, one character each, a UTF-8 program's
// characters as they are, and the caret stands under its column's
// character (the place itself counts bytes, as the JSON's does).
std::string displayFinding(std::string_view program, const ReportedFinding& f,
                           const ModelLines& lines, TextCharset charset, const DisplayStyle& style);

}  // namespace korva
