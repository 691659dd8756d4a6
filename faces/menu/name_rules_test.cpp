/*
 * Checks the name rules with tables of typed answers, each row giving the completed name and the
 * option positions expected. The positions count from 1 over the whole answer, so they shift with
 * the length of the name. A separate test reuses one options object over several answers to show
 * what carries over.
 */
#include "faces/menu/name_rules.h"

#include <gtest/gtest.h>

namespace korva {
namespace {

TEST(NameRules, SourceAnswers) {
  struct Case {
    const char* typed;
    const char* name;
    int level, n, s;
  };
  // In "prog/n" the "n" is the sixth character, hence 6. "C:\WORK\X" is cut at its first
  // backslash, which leaves "C:" to be completed as "C:.BAS".
  const Case cases[] = {
      {"prog", "PROG.BAS", 2, 0, 0},
      {"prog/n", "PROG.BAS", 2, 6, 0},
      {"PROG.BAS/13", "PROG.BAS", 1, 0, 0},
      {"PROG/3", "PROG.BAS", 3, 0, 0},
      {"PROG", "PROG.BAS", 2, 0, 0},
      {"B:PROGRAMMERS", "B:PROGRAMM.ERS", 2, 0, 0},
      {"PROGRAMMERS", "PROGRAMM.ERS", 2, 0, 0},
      {"ABCDEFGHIJK", "ABCDEFGH.IJK", 2, 0, 0},
      {"B:ABCDEFGHIJKLMN", "B:ABCDEFGH.IJK", 2, 0, 0},
      {"ABCDEFGH", "ABCDEFGH.BAS", 2, 0, 0},
      {"B:ABCDEFGH", "B:ABCDEFGH.BAS", 2, 0, 0},
      {"/N", ".BAS", 2, 2, 0},
      {"C:\\WORK\\X", "C:.BAS", 2, 0, 0},
      // Upper case is looked for first, then lower case, each the first one.
      {"p/snSn", "P.BAS", 2, 4, 5},
      {"p/ns", "P.BAS", 2, 3, 4},
      // The earlier of "/" and "\" starts the suffix; digits after it count.
      {"a\\b/1n", "A.BAS", 1, 6, 0},
      // A letter before the suffix character is no option.
      {"nsprog/", "NSPROG.BAS", 2, 0, 0},
      {"my.prog.x", "MY.PROG.X", 2, 0, 0},
      {"..", "..", 2, 0, 0},
      {"\xe4x", "\xe4X.BAS", 2, 0, 0},
  };
  for (const Case& c : cases) {
    // A fresh object for each row, since an answer without a suffix leaves the letters as they
    // were and would show those of the row before.
    SourceOptions o;
    EXPECT_EQ(takeSourceName(c.typed, o), c.name) << c.typed;
    EXPECT_EQ(o.level, c.level) << c.typed;
    EXPECT_EQ(o.unnumbered, c.n) << c.typed;
    EXPECT_EQ(o.asStored, c.s) << c.typed;
    EXPECT_EQ(o.reserved, 0) << c.typed;
  }
}

TEST(NameRules, AnswerWithoutSuffixKeepsEarlierLetters) {
  SourceOptions o;
  takeSourceName("prog/3ns", o);
  EXPECT_EQ(o.level, 3);
  // No suffix here: the level falls back to 2, but the positions 7 and 8 found in "prog/3ns" stay.
  takeSourceName("other", o);
  EXPECT_EQ(o.level, 2);
  EXPECT_EQ(o.unnumbered, 7);
  EXPECT_EQ(o.asStored, 8);
  // A later answer with a suffix computes them afresh.
  takeSourceName("x/", o);
  EXPECT_EQ(o.unnumbered, 0);
  EXPECT_EQ(o.asStored, 0);

  XrefOptions x;
  takeXrefName("r/vi", x);
  takeXrefName("r2", x);
  EXPECT_EQ(x.omitVariables, 3);
  EXPECT_EQ(x.omitIoItems, 4);
}

TEST(NameRules, CrossReferenceAnswers) {
  struct Case {
    const char* typed;
    const char* name;
    int s, r, v, i;
  };
  // The order of the letters is free: "x/IVRS" gives I 3, V 4, R 5 and S 6. Digits and unknown
  // letters, as in "x/1n3", set nothing.
  const Case cases[] = {
      {"prog", "PROG.REF", 0, 0, 0, 0},      {"prog/srvi", "PROG.REF", 6, 7, 8, 9},
      {"x/IVRS", "X.REF", 6, 5, 4, 3},       {"x/1n3", "X.REF", 0, 0, 0, 0},
      {"out.dat\\r", "OUT.DAT", 0, 9, 0, 0},
  };
  for (const Case& c : cases) {
    XrefOptions o;
    EXPECT_EQ(takeXrefName(c.typed, o), c.name) << c.typed;
    EXPECT_EQ(o.omitStatements, c.s) << c.typed;
    EXPECT_EQ(o.omitReservedWords, c.r) << c.typed;
    EXPECT_EQ(o.omitVariables, c.v) << c.typed;
    EXPECT_EQ(o.omitIoItems, c.i) << c.typed;
  }
}

TEST(NameRules, DefaultCrossReferenceName) {
  struct Case {
    const char* source;
    const char* xref;
  };
  // The cut is at the first dot, not the last, so "MY.PROG.X" gives "MY.REF".
  const Case cases[] = {
      {"PROG.BAS", "PROG.REF"}, {"B:PROG.BAS", "B:PROG.REF"},     {"C:.BAS", "C:.REF"},
      {"MY.PROG.X", "MY.REF"},  {"PROGRAMM.ERS", "PROGRAMM.REF"}, {".BAS", ".REF"},
  };
  for (const Case& c : cases) EXPECT_EQ(defaultXrefName(c.source), c.xref) << c.source;
}

}  // namespace
}  // namespace korva
