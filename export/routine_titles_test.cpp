/*
 * Checks that remarkTitle cleans a remark into a title and that routineTitles finds the remark to
 * use for a routine. The first two tests feed single remarks and compare the whole result,
 * including those that leave nothing; the last builds a small program and asks for several starts
 * at once.
 */
#include "export/routine_titles.h"

#include <gtest/gtest.h>

#include "export/test_model.h"

namespace korva {
namespace {

using testing::modelOf;

TEST(RoutineTitles, ARemarkBecomesATitle) {
  struct Case {
    const char* remark;
    const char* title;
  };
  const Case cases[] = {
      {" *** PRINT SCORE ***", "PRINT SCORE"},
      {" print score", "print score"},
      {"---- read   the  keys ----", "read the keys"},
      {" ==========", ""},
      {" 10000", ""},
      {"", ""},
      {" ENTER A DOLLAR AMOUNT AT ROW AND COLUMN ON THE SCREEN",
       "ENTER A DOLLAR AMOUNT AT ROW AND..."},
  };
  for (const Case& c : cases)
    EXPECT_EQ(remarkTitle(c.remark, TextCharset::Pc), c.title) << c.remark;
}

// A long title is cut inside no UTF-8 character; PC text is cut at a byte.
TEST(RoutineTitles, ALongTitleIsCutBeforeAWholeCharacter) {
  struct Case {
    std::string remark;
    TextCharset charset;
    std::string title;
  };
  // 36 letters and three two-byte characters make 42 bytes, past the limit of 40. Three bytes go
  // to the dots, so the cut falls at 37, inside the first of those characters: UTF-8 steps back to
  // 36, PC text keeps the lone byte.
  const std::string word(36, 'A');
  const Case cases[] = {
      {word + "\xC3\xB6\xC3\xB6\xC3\xB6", TextCharset::Utf8, word + "..."},
      {word + "\xC3\xB6\xC3\xB6\xC3\xB6", TextCharset::Pc, word + "\xC3..."},
      {"A" + word + "\xE2\x95\x90\xE2\x95\x90", TextCharset::Utf8, "A" + word + "..."},
  };
  for (const Case& c : cases) EXPECT_EQ(remarkTitle(c.remark, c.charset), c.title) << c.remark;
}

TEST(RoutineTitles, TheHeadingOfARoutineIsFoundWhereAuthorsWriteIt) {
  ProgramModel m = modelOf({"10 GOSUB 100:GOSUB 200:GOSUB 300:GOSUB 400", "20 END", "90 REM",
                            "92 REM ******", "94 REM --- SHOW SCORE ---", "96 REM what it does",
                            "100 PRINT S:REM 100", "110 RETURN", "200 REM READ KEYS", "210 RETURN",
                            "300 X=1", "310 PRINT:REM tidy up", "320 RETURN", "400 RETURN"});
  auto titles = routineTitles(m, {100, 200, 300, 400, 999});
  EXPECT_EQ(titles[100], "SHOW SCORE");  // the block of remarks above it
  EXPECT_EQ(titles[200], "READ KEYS");   // its own first line
  EXPECT_EQ(titles[300], "tidy up");     // a remark on its first lines
  EXPECT_EQ(titles.count(400), 0u);
  EXPECT_EQ(titles.count(999), 0u);
}

}  // namespace
}  // namespace korva
