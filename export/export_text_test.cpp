#include "export/export_text.h"

#include <gtest/gtest.h>

namespace korva {
namespace {

TEST(ExportText, HighBytesBecomeTheirPcCharactersAndControlsStay) {
  EXPECT_EQ(pcHighToUnicode("A\x81"
                            "B"),
            "AüB");
  EXPECT_EQ(pcHighToUnicode("\xC4\xD9"), "─┘");
  EXPECT_EQ(pcHighToUnicode(std::string("\x01\t\x7F", 3)), std::string("\x01\t\x7F", 3));
}

TEST(ExportText, Utf8Validity) {
  struct Case {
    std::string text;
    bool valid;
  };
  const Case cases[] = {
      {"plain.bas", true},         {"m\xC3\xBCll.bas", true}, {"\xE2\x94\x80", true},
      {"\xF0\x9F\x98\x80", true},  {"\x81.bas", false},       {"\xC3", false},
      {"\xC0\xAF", false},         {"\xE0\x80\xAF", false},   {"\xED\xA0\x80", false},
      {"\xF4\x90\x80\x80", false}, {"\xE2\x94", false},
  };
  for (const Case& c : cases) EXPECT_EQ(isValidUtf8(c.text), c.valid) << c.text;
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
