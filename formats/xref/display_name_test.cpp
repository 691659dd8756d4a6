/*
 * Runs displayName over a table of entries and compares the whole result, so trimming, dimension
 * text and type mark are checked in combination.
 */
#include "formats/xref/display_name.h"

#include <gtest/gtest.h>

namespace korva {
namespace {

TEST(DisplayName, AsTheReportShowsEachKindOfEntry) {
  struct Case {
    int type;
    std::string name;
    std::string dimension;
    std::string display;
  };
  // The quoted ABC item loses the blank before its closing quote as well as the two leading ones.
  // A%() with (5) gets no mark, since '%' already tells the type.
  const Case cases[] = {
      {kTypeReservedWord, "PRINT ", "", "PRINT"},
      {kTypeReservedWord, "GOTO", "", "GOTO"},
      {kTypeIoItem, "  \"DATA.TXT\"", "", "\"DATA.TXT\""},
      {kTypeIoItem, "  \"ABC \"", "", "\"ABC\""},
      {kTypeIoItem, "  AS", "", "AS"},
      {kTypeSingle, "X ", "", "X"},
      {kTypeInteger, "I ", "", "I [I]"},
      {kTypeDouble, "D() ", "(2) ", "D(2) [D]"},
      {kTypeString, "S ", "", "S [$]"},
      {kTypeString, "N$", "", "N$"},
      {kTypeInteger, "A%()", "(5) ", "A%(5)"},
      {kTypeSingle, "AB()", "", "AB()"},
      {kTypeSingle, "A() ", "(10)(20)", "A(10)(20)"},
  };
  for (const auto& c : cases) {
    NameEntry entry;
    entry.type = c.type;
    entry.name = c.name;
    entry.dimension = c.dimension;
    EXPECT_EQ(displayName(entry), c.display) << "'" << c.name << "'";
  }
}

}  // namespace
}  // namespace korva
