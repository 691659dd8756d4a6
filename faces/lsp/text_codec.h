#pragma once
// The edge between the editor's text and the program's bytes. The protocol
// carries Unicode text and counts a line's characters in UTF-16 units; the
// model reads PC bytes, one byte a character. Every character of the PC
// character set is one UTF-16 unit, so once the text is turned into PC
// bytes a byte's column is the character the protocol counts.
#include <string>
#include <string_view>
#include <vector>

namespace korva::lsp {

// The PC bytes of UTF-8 text: ASCII as it is, a character of the PC set
// above 127 as its code, any other character as '?' for each UTF-16 unit
// it takes (so the columns still agree), a broken sequence as one '?'.
std::string utf8ToPc(std::string_view text);

// UTF-8 text of PC bytes for the editor: ASCII and control characters as
// they are, codes above 127 as their characters of the PC set.
std::string pcToUtf8(std::string_view bytes);

// The lines of a program read from its file (not sent by the editor), as
// the server holds every program: in PC bytes. A program in UTF-8 (by
// textCharsetOf) is turned into them as the editor's text is, without the
// byte-order mark an editor does not show; a PC program stays as it is.
std::vector<std::string> fileLinesAsPc(std::vector<std::string> lines);

// Lines split as the editor splits them: at LF, CR LF and a lone CR.
std::vector<std::string> splitEditorLines(std::string_view text);

}  // namespace korva::lsp
