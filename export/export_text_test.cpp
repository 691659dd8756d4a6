/*
 * Checks how bytes become Unicode under each character set, how file names are read and how blanks
 * are trimmed.
 */
#include "export/export_text.h"

#include <gtest/gtest.h>

namespace korva {
namespace {

TEST(ExportText, HighBytesBecomeTheirPcCharactersAndControlsStay) {
  // The literal is split because B is a hex digit and would otherwise join the escape before it.
  EXPECT_EQ(pcHighToUnicode("A\x81"
                            "B"),
            "AüB");
  EXPECT_EQ(pcHighToUnicode("\xC4\xD9"), "─┘");
  EXPECT_EQ(pcHighToUnicode(std::string("\x01\t\x7F", 3)), std::string("\x01\t\x7F", 3));
}

TEST(ExportText, ProgramTextFollowsTheProgramsCharacterSet) {
  struct Case {
    std::string text;
    TextCharset charset;
    std::string shown;
  };
  // The same four bytes stand under both sets: two letters as UTF-8, four characters as PC text.
  // The last case is a three-byte character cut after two bytes, and each byte left over gets its
  // own U+FFFD.
  const Case cases[] = {
      {"\x94\xE1", TextCharset::Pc, "öß"},
      {"\xC3\xB6\xC3\x9F", TextCharset::Utf8, "öß"},
      {"\xC3\xB6\xC3\x9F", TextCharset::Pc, "├╢├ƒ"},
      {std::string("\x01\t\x7F", 3), TextCharset::Utf8, std::string("\x01\t\x7F", 3)},
      {"\xE2\x95", TextCharset::Utf8, "\xEF\xBF\xBD\xEF\xBF\xBD"},
  };
  for (const Case& c : cases) EXPECT_EQ(unicodeText(c.text, c.charset), c.shown) << c.text;
}

TEST(ExportText, FileNames) {
  EXPECT_EQ(fileNameText("m\xC3\xBCll.bas"), "m\xC3\xBCll.bas");
  EXPECT_EQ(fileNameText("M\x81LL.BAS"), "MüLL.BAS");
}

TEST(ExportText, TrimmedNames) {
  EXPECT_EQ(trimmedName("  DATA.TXT"), "DATA.TXT");
  EXPECT_EQ(trimmedName("FNA "), "FNA");
  EXPECT_EQ(trimmedName("A()"), "A()");
}

}  // namespace
}  // namespace korva
