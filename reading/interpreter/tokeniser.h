// The interpreter's reading of one line of program text: the token bytes it
// stores and the same tokens as typed pieces with their places in the line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace korva {

enum class PieceKind : std::uint8_t {
  Keyword,
  Name,
  LineNumber,
  Number,
  String,
  Remark,
  Data,
  Punctuation,
  Separator
};

// One token of a line. Keyword: token is the one-byte token 81h-F4h, or
// (prefix << 8) | code for the two-byte FDh/FEh/FFh tokens; operators the
// interpreter stores as tokens (+ - * / ^ = < > \ AND ...) are Keywords
// too; ? is PRINT; ' is its own remark token.
struct Piece {
  PieceKind kind{};
  std::uint16_t token = 0;
  char sign = 0;             // Name: '$' '%' '!' '#' or 0; Number: its stored type when marked
  std::uint32_t column = 0;  // 1-based column of its first byte in the line as read
  std::uint32_t length = 0;  // bytes of the line it covers
  std::uint32_t value = 0;   // LineNumber: the line number as the interpreter reads it
};

struct LineReading {
  bool numbered = false;  // the line starts with its own line number
  long number = 0;        // that number as read (may exceed 65529: callers decide)
  std::uint32_t numberColumn = 0, numberLength = 0;
  std::string stored;  // the token bytes of the text after the number (no link, no number, no 00)
  std::vector<Piece> pieces;  // in text order; blanks are not pieces
};

// One line as read from the file, without its line end.
LineReading readLine(std::string_view line);

}  // namespace korva
