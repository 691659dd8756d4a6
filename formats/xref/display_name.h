#pragma once
// How a name entry of the cross-reference file is named in the report and
// in everything made from the file.
#include <string>

#include "formats/xref/xref_layout.h"

namespace korva {

// The name as the report shows it: the padding blank and the two leading
// blanks of an input/output item removed; for variables the dimension text
// in place of "()" and the type mark " [I]", " [D]" or " [$]" when the name
// carries no type suffix of its own.
std::string displayName(const NameEntry& entry);

}  // namespace korva
