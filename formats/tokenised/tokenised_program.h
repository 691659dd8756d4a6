// Programs in the interpreter's tokenised form, written from text: the
// lines as its tokeniser stores them, linked by memory addresses as SAVE
// writes them, in the tokenised or the protected form.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace korva {

// The memory address of a program's first line in the usual set-up of the
// interpreter; files saved by other versions or set-ups start elsewhere.
constexpr unsigned kUsualProgramStart = 0x126E;

struct StoredLine {
  unsigned number = 0;
  std::string body;  // the token bytes, without link, number and ending 00
};

// FFh, each line (its link: the memory address of the next line, counted
// from `start` for the first; its number; its body; 00), the 00 00 end and
// the 1Ah SAVE writes last.
std::string tokenisedProgram(const std::vector<StoredLine>& lines,
                             unsigned start = kUsualProgramStart);

// The memory address the first line of a tokenised program was saved
// from, told by its first link; none for a program without lines or whose
// first line has no end.
std::optional<unsigned> programStart(std::string_view tokenised);

// A text the interpreter would not take as a program. The message starts
// with "line N: ", N counted from 1 in the file.
struct TokeniseError : std::runtime_error {
  TokeniseError(long fileLine, const std::string& what);
  long line;
};

struct TokeniseOptions {
  unsigned start = kUsualProgramStart;
  bool protectedForm = false;  // the enciphered form SAVE ,P writes
};

// A program's text lines, as read from the file, tokenised as LOAD and
// SAVE do: blank lines skipped, lines kept in the order of their numbers,
// a later line with the same number replacing the earlier, a number alone
// deleting its line. Refuses a line without a number, a line longer than
// the interpreter reads and a line number above 65529.
std::string tokeniseProgram(const std::vector<std::string>& textLines,
                            const TokeniseOptions& options = {});

}  // namespace korva
