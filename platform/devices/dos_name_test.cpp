/*
 * Runs the DOS name functions over tables of accepted, refused, prefixed and compared names; the
 * functions work on the text alone, so no disk is set up.
 */
#include "platform/devices/dos_name.h"

#include <gtest/gtest.h>

#include "platform/devices/basic_error.h"

namespace korva {
namespace {

struct GoodName {
  std::string text;
  char drive;
  std::string file;
};

TEST(DosName, AcceptsNamesOfTheDosForm) {
  // The drive comes back as a capital while the file part keeps its case, as "b:prog.bas" shows.
  const std::vector<GoodName> cases = {
      {"PROG.BAS", 0, "PROG.BAS"},
      {"B:PROG.BAS", 'B', "PROG.BAS"},
      {"b:prog.bas", 'B', "prog.bas"},
      {"KO$VATEX.101", 0, "KO$VATEX.101"},
      {"ABCDEFGH.IJK", 0, "ABCDEFGH.IJK"},
      {"A", 0, "A"},
      {"PROG.", 0, "PROG"},
      {"%'-@^_`{.}~!", 0, "%'-@^_`{.}~!"},
      {"#&().X", 0, "#&().X"},
      {"\x80\xC4\xFF.\xE9", 0, "\x80\xC4\xFF.\xE9"},
  };
  for (const GoodName& c : cases) {
    DosName name = parseDosName(c.text);
    EXPECT_EQ(name.drive, c.drive) << c.text;
    EXPECT_EQ(name.file, c.file) << c.text;
  }
}

TEST(DosName, RefusesNamesThatAreNotOfTheDosForm) {
  // The NUL case needs an explicit length, because a plain literal would end at "A", which is a
  // valid name. In "AB:C" the colon is in third place, so no drive is taken off and the colon
  // itself is refused.
  const std::vector<std::string> cases = {
      "",
      ".",
      "..",
      "B:",
      "B:..",
      ".BAS",
      "TOO-LONG-NAME.BAS",
      "ABCDEFGHI",
      "X.ABCD",
      "A.B.C",
      "A/B",
      "A\\B",
      "..\\X",
      "A B",
      std::string("A\0B", 3),
      "A\tB",
      "A\x1B",
      "A\x7F",
      "1:PROG.BAS",
      "PROG.BAS:",
      "AB:C",
      "A\"",
      "A*",
      "A+",
      "A,",
      "A;",
      "A<",
      "A=",
      "A>",
      "A?",
      "A[",
      "A]",
      "A|",
  };
  for (const std::string& text : cases) {
    try {
      parseDosName(text);
      // Reached only when nothing was thrown; it records the failure and lets the remaining names
      // run.
      ADD_FAILURE() << "accepted: " << text;
    } catch (const BasicError& e) {
      EXPECT_EQ(e.number(), err::kBadFileName) << text;
    }
  }
}

TEST(DosName, DropsTheDriveOnly) {
  struct Case {
    std::string name;
    bool hasDrive;
    std::string withoutDrive;
  };
  // A drive needs a colon in second place, so "B::X" loses only its first colon and "B" is too
  // short to have one.
  const Case cases[] = {
      {"B:PROG.BAS", true, "PROG.BAS"},
      {"b:", true, ""},
      {"PROG.BAS", false, "PROG.BAS"},
      {"AB:C", false, "AB:C"},
      {":PROG", false, ":PROG"},
      {"B", false, "B"},
      {"", false, ""},
      {"B::X", true, ":X"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(hasDrivePrefix(c.name), c.hasDrive) << c.name;
    EXPECT_EQ(withoutDrive(c.name), c.withoutDrive) << c.name;
  }
}

TEST(DosName, ComparesLettersWithoutCaseOnly) {
  EXPECT_TRUE(dosNamesEqual("b:prog.bas", "B:PROG.BAS"));
  // The drive is compared as part of the text; a name without one is not given a default first.
  EXPECT_FALSE(dosNamesEqual("PROG.BAS", "B:PROG.BAS"));
  EXPECT_FALSE(dosNamesEqual("\xE9.BAS", "\xC9.BAS"));  // high bytes are not letters
  EXPECT_EQ(dosUpper("ab{z}\xE9"), "AB{Z}\xE9");
}

}  // namespace
}  // namespace korva
