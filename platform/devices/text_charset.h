#pragma once
// How the bytes of a program's text stand for characters. A program is
// bytes in the PC character set, one byte a character; a program someone
// has converted (edited in a modern editor, "Größe" or "╔══╗" stored as
// UTF-8) holds UTF-8. The faces that show Unicode convert the first and
// take the second as it is; this is the one rule that tells them apart.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace korva {

enum class TextCharset { Pc, Utf8 };

// The byte-order mark a UTF-8 file may begin with.
inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// The bytes of the well-formed UTF-8 character at the start of `text`, 1
// to 4; 0 when the bytes there are none (nothing left, a byte that cannot
// begin one, an overlong form, a surrogate, a code above 10FFFFh, a
// character cut short).
size_t utf8CharacterLength(std::string_view text);

// Whether the text is well-formed UTF-8 throughout.
bool isValidUtf8(std::string_view text);

// The text with every byte that is no part of a well-formed character
// (where a piece of UTF-8 text was cut inside one) as U+FFFD.
void appendWellFormedUtf8(std::string& out, std::string_view text);
std::string wellFormedUtf8(std::string_view text);

// The character set of a program's text: UTF-8 when the bytes of all its
// lines are well-formed UTF-8 and at least one byte is above 7Fh; the PC
// character set otherwise. Pure ASCII reads the same either way; one
// ill-formed sequence anywhere means the bytes are PC characters.
TextCharset textCharsetOf(const std::vector<std::string>& lines);
TextCharset textCharsetOf(const std::vector<std::string_view>& lines);

// The text as a terminal shows it: PC text every byte as the PC shows it
// (control bytes as their symbols too), UTF-8 text as it is with the bytes
// of no well-formed character as U+FFFD.
std::string shownAsUtf8(std::string_view text, TextCharset charset);

// How many characters the text is when shown: its bytes for PC text; for
// UTF-8 its characters, each stray byte one.
size_t characterCount(std::string_view text, TextCharset charset);

// "utf-8" or "pc", as the exports name it.
std::string_view textCharsetName(TextCharset charset);

}  // namespace korva
