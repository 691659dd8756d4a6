// The interpreter's keyword tables: the one-byte tokens 81h-F4h and the
// two-byte tokens that start with FDh, FEh or FFh.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace korva {

// The tokens the reading and the listing treat on their own. A two-byte
// token is written (prefix << 8) | code.
namespace token {
inline constexpr std::uint16_t kData = 0x84;
inline constexpr std::uint16_t kGoto = 0x89;
inline constexpr std::uint16_t kGosub = 0x8D;
inline constexpr std::uint16_t kRem = 0x8F;
inline constexpr std::uint16_t kPrint = 0x91;
inline constexpr std::uint16_t kElse = 0xA1;
inline constexpr std::uint16_t kWhile = 0xB1;
inline constexpr std::uint16_t kUsr = 0xD0;
inline constexpr std::uint16_t kFn = 0xD1;
inline constexpr std::uint16_t kApostrophe = 0xD9;
inline constexpr std::uint16_t kPlus = 0xE9;
}  // namespace token

// True for FDh, FEh and FFh, the bytes that start a two-byte token.
bool isTokenPrefix(unsigned char byte);

// The keyword of a token: prefix is 0 for a one-byte token, else the
// prefix byte of a two-byte one. Empty when the interpreter has no such token.
std::string_view keywordOf(unsigned char prefix, unsigned char code);

// The keyword of a token written (prefix << 8) | code.
std::string_view keywordOf(std::uint16_t token);

// Whether `c` goes on a word of the program: a letter, a digit or a dot
// (ASCII only, whatever the locale).
inline bool continuesWord(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.';
}

// A keyword found at the start of a text, as the tokeniser finds it.
struct KeywordMatch {
  std::uint16_t token = 0;  // 0: the word there is no keyword
  std::size_t length = 0;   // bytes of the text it covers
};

// The keyword the text starts with, when the whole word there is one: the
// longest keyword the text starts with (in any case), unless a letter,
// digit or dot follows it (then the word is a name). FN and USR take the
// name after them, and TAB( and SPC( end in their parenthesis.
KeywordMatch keywordAt(std::string_view text);

// The token of an operator character stored as a token (+ - * / ^ \ ' > =
// <), or 0.
std::uint16_t operatorToken(char c);

// Whether a number after this keyword is a line number: GOTO, GOSUB, THEN,
// ELSE, RESTORE, RESUME, RETURN, RUN, ERL, LIST, LLIST, DELETE, EDIT, AUTO,
// RENUM.
bool takesLineNumbers(std::uint16_t token);

}  // namespace korva
