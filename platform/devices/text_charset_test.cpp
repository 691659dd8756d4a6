#include "platform/devices/text_charset.h"

#include <gtest/gtest.h>

namespace korva {
namespace {

TEST(TextCharset, Utf8Validity) {
  struct Case {
    std::string text;
    bool valid;
  };
  const Case cases[] = {
      {"plain.bas", true},         {"m\xC3\xBCll.bas", true},   {"\xE2\x94\x80", true},
      {"\xF0\x9F\x98\x80", true},  {"\x81.bas", false},         {"\xC3", false},
      {"\xC0\xAF", false},         {"\xE0\x80\xAF", false},     {"\xED\xA0\x80", false},
      {"\xF4\x90\x80\x80", false}, {"\xE2\x94", false},         {"\xBF", false},
      {"\xF5\x80\x80\x80", false}, {"\xE2\x94\x80\x80", false},
  };
  for (const Case& c : cases) EXPECT_EQ(isValidUtf8(c.text), c.valid) << c.text;
}

TEST(TextCharset, CharacterLengthIsThatOfTheFirstCharacterOrNone) {
  struct Case {
    std::string text;
    size_t length;
  };
  const Case cases[] = {
      {"", 0},
      {"A\xC3\xB6", 1},
      {"\xC3\xB6x", 2},
      {"\xE2\x95\x94", 3},
      {"\xF0\x9F\x98\x80", 4},
      {"\xE2\x95", 0},
      {"\x94\xE1", 0},
      {"\xC3x", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(utf8CharacterLength(c.text), c.length) << c.text;
}

TEST(TextCharset, BytesOfNoWholeCharacterBecomeTheReplacementCharacter) {
  struct Case {
    std::string text;
    std::string shown;
  };
  const Case cases[] = {
      {"Gr\xC3\xB6\xC3\x9F"
       "e",
       "Gr\xC3\xB6\xC3\x9F"
       "e"},
      {"\xE2\x95", "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"\x95\x90|", "\xEF\xBF\xBD\xEF\xBF\xBD|"},
  };
  for (const Case& c : cases) {
    std::string out;
    appendWellFormedUtf8(out, c.text);
    EXPECT_EQ(out, c.shown) << c.text;
  }
}

// A program is UTF-8 only when all of it is well-formed UTF-8 and some of
// it is not ASCII.
TEST(TextCharset, AProgramIsUtf8WhenAllItsLinesAreAndOneByteIsHigh) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    TextCharset charset;
  };
  const Case cases[] = {
      {"no lines", {}, TextCharset::Pc},
      {"ASCII only", {"10 PRINT \"SIZE\"", "20 END"}, TextCharset::Pc},
      {"UTF-8 accents",
       {"10 PRINT \"Gr\xC3\xB6\xC3\x9F"
        "e\"",
        "20 END"},
       TextCharset::Utf8},
      {"UTF-8 box drawing on a later line",
       {"10 CLS", "20 PRINT \"\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97\""},
       TextCharset::Utf8},
      {"a byte-order mark before ASCII",
       {"\xEF\xBB\xBF"
        "10 END"},
       TextCharset::Utf8},
      // "Größe" and "╔═╗" in the PC character set: 94h and E1h, C9h CDh BBh
      // are no UTF-8.
      {"PC accents",
       {"10 PRINT \"Gr\x94\xE1"
        "e\""},
       TextCharset::Pc},
      {"PC box drawing", {"10 PRINT \"\xC9\xCD\xBB\""}, TextCharset::Pc},
      // "├⌐" in the PC character set is C3h A9h, which is also the UTF-8 of
      // "é": such a program is taken for UTF-8. Real PC text seldom holds
      // only pairs like these; one other high byte anywhere decides for PC.
      {"PC bytes that happen to be UTF-8", {"10 PRINT \"\xC3\xA9\""}, TextCharset::Utf8},
      {"UTF-8 with one PC line",
       {"10 PRINT \"Gr\xC3\xB6\xC3\x9F"
        "e\"",
        "20 PRINT \"\x94\""},
       TextCharset::Pc},
      {"PC line first, then UTF-8", {"10 REM \xC4\xC4", "20 REM \xE2\x94\x80"}, TextCharset::Pc},
      {"UTF-8 cut short at the end of a line", {"10 REM \xE2\x94", "\x80"}, TextCharset::Pc},
  };
  for (const Case& c : cases) EXPECT_EQ(textCharsetOf(c.lines), c.charset) << c.what;
}

// What a terminal shows of a line, and how many columns it takes there:
// a caret under a byte's column stands after that many characters.
TEST(TextCharset, TextAsShownAndItsWidth) {
  struct Case {
    const char* text;
    TextCharset charset;
    const char* shown;
    size_t characters;
  } cases[] = {
      {"PRINT \"\x81\"", TextCharset::Pc, "PRINT \"\u00fc\"", 9},
      {"A\tB", TextCharset::Pc, "A\u25cbB", 3},
      {"PRINT \"Gr\xC3\xB6\xC3\x9F"
       "e\"",
       TextCharset::Utf8, "PRINT \"Gr\u00f6\u00dfe\"", 13},
      {"\xE2\x95\x94\xE2\x95\x90", TextCharset::Utf8, "\u2554\u2550", 2},
      {"A\xC3", TextCharset::Utf8, "A\ufffd", 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(shownAsUtf8(c.text, c.charset), c.shown) << c.text;
    EXPECT_EQ(characterCount(c.text, c.charset), c.characters) << c.text;
  }
}

}  // namespace
}  // namespace korva
