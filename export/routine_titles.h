#pragma once
// What a reader calls a routine: the remark its author wrote at its head.
// The page's index, the page's graph and the drawn graphs name routines so.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/program_model.h"

namespace korva {

// How long a title may be before it is cut (with "..." in its place).
inline constexpr size_t kRoutineTitleLength = 40;

// The title made from a remark (the text after REM or the apostrophe):
// without the rules of dashes, stars and the like around it, its blanks
// run together, cut at kRoutineTitleLength bytes (UTF-8 text before a
// whole character). The program's text; empty when nothing is left or
// only digits are.
std::string remarkTitle(std::string_view remark, TextCharset charset);

// The title of the routine at each of `starts` (statement numbers): its
// first line when that is a remark; else the first title in the block of
// remark lines right above it (its heading); else a remark on its first
// lines. A remark that only repeats the line's number is no title. Starts
// without one are left out.
std::unordered_map<long, std::string> routineTitles(const ProgramModel& model,
                                                    const std::vector<long>& starts);

}  // namespace korva
