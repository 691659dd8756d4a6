#pragma once
// The PC character set rendered as Unicode (UTF-8), for the terminal and the
// headless snapshots: code 17 is a left-pointing triangle, 196 a
// horizontal line, 217 a corner.
#include <cstdint>
#include <string>
#include <string_view>

namespace korva {

const char* pcCharToUtf8(uint8_t code);
std::string pcTextToUtf8(std::string_view text);

}  // namespace korva
