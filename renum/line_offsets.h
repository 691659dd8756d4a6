#pragma once
// Where each line the text reader delivered begins in the file's bytes.
// The reader splits at CR LF in a file saved on a PC and at LF (dropping a
// CR before it) otherwise, and keeps every other byte of a line, so each
// line is an unbroken run of the file's bytes followed by its line end.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korva {

// The byte offset of the start of each of `lines` in `bytes`; nothing when
// the lines are not the file's (the file changed after it was read).
std::optional<std::vector<size_t>> lineOffsets(std::string_view bytes,
                                               const std::vector<std::string>& lines);
std::optional<std::vector<size_t>> lineOffsets(std::string_view bytes,
                                               const std::vector<std::string_view>& lines);

}  // namespace korva
