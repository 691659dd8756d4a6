// The interpreter's keyword tables: the one-byte tokens 81h-F4h and the
// two-byte tokens that start with FDh, FEh or FFh.
#pragma once

#include <string_view>

namespace korva {

// True for FDh, FEh and FFh, the bytes that start a two-byte token.
bool isTokenPrefix(unsigned char byte);

// The keyword of a token: prefix is 0 for a one-byte token, else the
// prefix byte of a two-byte one. Empty when the interpreter has no such token.
std::string_view keywordOf(unsigned char prefix, unsigned char code);

}  // namespace korva
