#pragma once
// The page's script, plain and inside the page: the search box (names and
// statement numbers, landing on the definition), the go-to-line field, the
// section the reader is in shown in the bar, a name highlighted in the
// line a click lands on, and the zoom of the subroutine graph. Without it
// every link still works.
#include <string_view>

namespace korva {

std::string_view pageScript();

}  // namespace korva
