// The interpreter's reading of one line of program text: the token bytes it
// stores and the same tokens as typed pieces with their places in the line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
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
// The sign of a LineNumber piece whose digits go on in the next piece: the
// interpreter reads a number written above 65529 as two ("70000" is 7000
// and 0).
inline constexpr char kNumberGoesOn = '+';

// 16 bytes: a program's model keeps hundreds of thousands.
struct Piece {
  PieceKind kind{};
  // Name: '$' '%' '!' '#' or 0; Number: its stored type when marked;
  // LineNumber: kNumberGoesOn or 0.
  char sign = 0;
  std::uint16_t token = 0;
  std::uint32_t column = 0;  // 1-based column of its first byte in the line as read
  std::uint32_t length = 0;  // bytes of the line it covers
  std::uint32_t value = 0;   // LineNumber: the line number as the interpreter reads it
};
static_assert(sizeof(Piece) == 16);

struct LineReading {
  bool numbered = false;  // the line starts with its own line number
  long number = 0;        // that number as read (may exceed 65529: callers decide)
  std::uint32_t numberColumn = 0, numberLength = 0;
  std::string stored;  // the token bytes of the text after the number (no link, no number, no 00)
  std::vector<Piece> pieces;  // in text order; blanks are not pieces
};

// A line's reading whose pieces are kept elsewhere: a program's model
// holds the pieces of all its lines in one array.
struct LineReadingView {
  bool numbered = false;
  long number = 0;
  std::uint32_t numberColumn = 0, numberLength = 0;
  std::span<const Piece> pieces;
};

LineReadingView viewOf(const LineReading& reading);

// The longest line, in characters without its line end, that the
// interpreter's LOAD reads ("Line buffer overflow" past it).
constexpr std::size_t kMostLineCharacters = 255;

// One line as read from the file, without its line end, as the
// interpreter's tokeniser reads it:
// - a word (letters, digits and dots) is a keyword only when the whole word
//   is one, in any case: ENDPTR, RUNSW%, FORI and GOTO100 are names, goto 100
//   is GOTO; FN and USR take the name after them (FNA is FN and A); GO TO and
//   GO SUB may have any blanks between their parts; names are stored in
//   capitals, a type sign after them as itself;
// - ? is PRINT; ' is stored as :REM' and ELSE as :ELSE, the colons hidden by
//   LIST; WHILE is stored with a hidden + after it; REM, ' and DATA keep
//   their text as typed (DATA to a colon outside quotes);
// - after GOTO, GOSUB, THEN, ELSE, RESTORE, RESUME, RETURN, RUN, ERL, LIST,
//   LLIST, DELETE, EDIT, AUTO and RENUM, and on through operators, commas,
//   semicolons and blanks, a number is a line number (blanks inside it
//   skipped; a digit that would pass 65529 starts another: 70000 is 7000 and
//   0); elsewhere a number is a constant in the smallest of the
//   interpreter's forms (0-9, a byte, 16 bits, single, double, &H, &O);
//   digits after a name and a blank stay text, a Number piece stored as
//   typed (OPEN "F" AS 3);
// - one blank after the line's own number is not stored, except after 0;
//   a character of the upper half outside strings, remarks and DATA is
//   dropped, and control characters but the tab and the line feed are
//   stored as blanks.
// Takes time linear in the line's length.
LineReading readLine(std::string_view line);

// Whether the readings of a LineReader keep the stored bytes, or only the
// line's own number and the pieces (all that a program's model reads).
enum class StoredBytes : bool { Kept, Dropped };

// readLine for line after line of a program: the tokens are read into room
// kept from one line to the next, and each reading returned holds just the
// room its tokens take (a program's model keeps tens of thousands).
class LineReader {
 public:
  explicit LineReader(StoredBytes stored = StoredBytes::Kept) : stored_(stored) {}
  LineReading read(std::string_view line);
  // The same, its pieces appended to `pieces`; the view holds them until
  // `pieces` next grows. No stored bytes are kept.
  LineReadingView readAppending(std::string_view line, std::vector<Piece>& pieces);

 private:
  StoredBytes stored_;
  LineReading scratch_;
};

}  // namespace korva
