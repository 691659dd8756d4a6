// The protected save (SAVE ,P): a tokenised program whose bytes after the
// FEh type byte are enciphered with two fixed keys of 13 and 11 bytes.
#pragma once

#include <string>
#include <string_view>

namespace korva {

// Deciphers a protected program (first byte FEh) into the tokenised form
// it was saved from: FFh followed by the deciphered bytes.
std::string unprotect(std::string_view protectedBytes);

// Enciphers a tokenised program (first byte FFh) into the protected form:
// FEh followed by the enciphered bytes after the FFh.
std::string protect(std::string_view tokenised);

}  // namespace korva
