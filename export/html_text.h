#pragma once
// Text as the page writes it: a program's text escaped for HTML and shown
// in Unicode, and numbers written straight onto the page.
#include <string>
#include <string_view>

#include "platform/devices/text_charset.h"

namespace korva {

// A program's text as HTML text, by the program's character set
// (ProgramModel::charset): PC text with every byte as the PC character set
// shows it; UTF-8 text with its characters as they are (a byte of no whole
// character as U+FFFD) and its control characters as in PC text. A tab
// stays a tab; &, <, >, " and ' are escaped.
void appendHtmlText(std::string& out, std::string_view text, TextCharset charset);

// A file name as given (kept when it is valid UTF-8, otherwise read as PC
// text), or our text around one, as HTML text.
void appendHtmlFileName(std::string& out, std::string_view name);

// UTF-8 text (a file name, a message of ours) with the five characters
// markup reads escaped.
void appendHtmlUtf8(std::string& out, std::string_view utf8);

void appendNumber(std::string& out, long number);

}  // namespace korva
