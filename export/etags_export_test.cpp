/*
 * Checks the TAGS text byte by byte: the section head with its size, the entries in order, the
 * cutting of search text at separator bytes and the refusal of a program name with a line end.
 */
#include "export/etags_export.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "export/test_model.h"

namespace korva {
namespace {

using testing::addName;
using testing::modelOf;
using testing::withDefinitions;

TEST(EtagsExport, SectionPerProgramWithTheTextBeforeEachTag) {
  // The literals are split after each hex escape, or the digits and letters that follow could be
  // read as part of it. The entry for 40 ends in 5 because that field is the line of the file, not
  // the BASIC number.
  std::string section =
      "10\x7F"
      "10\x01"
      "1,\n"
      "10 DIM B(5), A\x7F"
      "A\x01"
      "1,\n"
      "10 DIM B\x7F"
      "B\x01"
      "1,\n"
      "20\x7F"
      "20\x01"
      "2,\n"
      "20 DEF FNA\x7F"
      "FNA\x01"
      "2,\n"
      "30\x7F"
      "30\x01"
      "3,\n"
      "40\x7F"
      "40\x01"
      "5,\n";
  std::string expected = "\x0C\nA.BAS," + std::to_string(section.size()) + "\n" + section;
  EXPECT_EQ(etagsExport({withDefinitions("A.BAS")}), expected);
  EXPECT_EQ(etagsExport({withDefinitions("A.BAS"), withDefinitions("B.BAS")}),
            expected + "\x0C\nB.BAS," + std::to_string(section.size()) + "\n" + section);
}

TEST(EtagsExport, SeparatorBytesInALineCutItsSearchText) {
  // The search text must stop before the 0x7F in the line; the 0x7F expected after it is the
  // format's own separator.
  ProgramModel m = modelOf({std::string("10 DIM \x7F\x01Z(1)", 13)});
  addName(m, "Z()", NameCategory::Variable, 2, "Z", {1});
  std::string out = etagsExport({m});
  EXPECT_NE(out.find("\n10 DIM \x7F"
                     "Z\x01"
                     "1,\n"),
            std::string::npos)
      << out;
}

TEST(EtagsExport, AProgramNameASectionCannotHoldIsRefused) {
  EXPECT_THROW(etagsExport({modelOf({"10 END"}, "A\nB.BAS")}), std::invalid_argument);
}

}  // namespace
}  // namespace korva
