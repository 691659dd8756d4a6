#pragma once
// The words and text forms every export shares: the names of name
// categories and type codes, and the PC text of a
// program turned into Unicode at the edge that shows it.
#include <string>
#include <string_view>

#include "model/program_model.h"
#include "platform/devices/text_charset.h"

namespace korva {

// "reserved-word", "variable", "io-item".
std::string_view nameCategoryName(NameCategory category);
// "integer", "single", "double", "string", "reserved-word", "io-item";
// "unknown" for a code outside 1 to 6.
std::string_view typeCodeName(int typeCode);

// PC text with every byte above 127 as its Unicode character; bytes below
// 128, control characters included, stay as they are.
std::string pcHighToUnicode(std::string_view text);
// A program's text in Unicode, by the program's character set
// (ProgramModel::charset): PC text as pcHighToUnicode makes it, UTF-8 text
// as it is (a byte that is no part of a whole character, where a piece was
// cut inside one, as U+FFFD).
std::string unicodeText(std::string_view text, TextCharset charset);
// A file name as given: kept when it is valid UTF-8, otherwise read as PC text.
std::string fileNameText(std::string_view name);

// The name as a person reads it: the leading blanks of an input/output
// item and the padding blank at the end are dropped.
std::string_view trimmedName(std::string_view text);

}  // namespace korva
