#include "formats/tokenised/protected_program.h"

#include <array>
#include <cstdint>

namespace korva {
namespace {

constexpr std::array<uint8_t, 13> kKey13 = {0x9A, 0xF7, 0x19, 0x83, 0x24, 0x63, 0x43,
                                            0x83, 0x75, 0xCD, 0x8D, 0x84, 0xA9};
constexpr std::array<uint8_t, 11> kKey11 = {0x7C, 0x88, 0x59, 0x74, 0xE0, 0x97,
                                            0x26, 0x77, 0xC4, 0x1D, 0x1E};

// The two counters run down from 13 and 11 and wrap independently, so the
// cipher repeats every 143 bytes.
uint8_t decipher(uint8_t byte, size_t index) {
  const auto count13 = static_cast<uint8_t>(13 - index % 13);
  const auto count11 = static_cast<uint8_t>(11 - index % 11);
  const auto mixed =
      static_cast<uint8_t>(byte - count11) ^ kKey13[count13 - 1] ^ kKey11[count11 - 1];
  return static_cast<uint8_t>(mixed + count13);
}

// The saving direction of the same cipher.
uint8_t encipher(uint8_t byte, size_t index) {
  const auto count13 = static_cast<uint8_t>(13 - index % 13);
  const auto count11 = static_cast<uint8_t>(11 - index % 11);
  const auto mixed =
      static_cast<uint8_t>(byte - count13) ^ kKey13[count13 - 1] ^ kKey11[count11 - 1];
  return static_cast<uint8_t>(mixed + count11);
}

}  // namespace

std::string protect(std::string_view tokenised) {
  std::string out(tokenised.size(), '\0');
  if (out.empty()) return out;
  out[0] = static_cast<char>(0xFE);
  for (size_t i = 1; i < tokenised.size(); ++i)
    out[i] = static_cast<char>(encipher(static_cast<uint8_t>(tokenised[i]), i - 1));
  return out;
}

std::string unprotect(std::string_view protectedBytes) {
  std::string plain(protectedBytes.size(), '\0');
  if (plain.empty()) return plain;
  plain[0] = static_cast<char>(0xFF);
  for (size_t i = 1; i < protectedBytes.size(); ++i)
    plain[i] = static_cast<char>(decipher(static_cast<uint8_t>(protectedBytes[i]), i - 1));
  return plain;
}

}  // namespace korva
