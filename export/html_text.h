#pragma once
// Text as the page writes it: PC text escaped for HTML and shown in
// Unicode, and numbers written straight onto the page.
#include <string>
#include <string_view>

namespace korva {

// PC text as HTML text: every byte as the PC character set shows it (a tab
// stays a tab), with &, <, >, " and ' escaped.
void appendHtmlText(std::string& out, std::string_view pcText);

// UTF-8 text (a file name, a message of ours) with the five characters
// markup reads escaped.
void appendHtmlUtf8(std::string& out, std::string_view utf8);

void appendNumber(std::string& out, long number);

}  // namespace korva
