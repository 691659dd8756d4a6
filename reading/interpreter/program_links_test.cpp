/*
 * Checks what findProgramLinks gathers from short numbered BASIC programs: the programs they
 * start, the files and records they use, the variables they name and the flow between their lines.
 * Each test passes a few source lines through linksOf and compares parts of the ProgramLinks it
 * gets back. The COMMON and flow tests also hand that result on to commonVariables, linesReached
 * and linesReaching. Where a count is asserted first, a missing entry ends the test before an
 * element is indexed.
 */
#include "reading/interpreter/program_links.h"

#include <gtest/gtest.h>

namespace korva {
namespace {

// The lines are gone once the call is over, while the tests go on reading the result, so a
// ProgramLinks must stand without the text it was made from.
ProgramLinks linksOf(std::vector<std::string> lines) {
  return findProgramLinks(lines);
}

struct StartCase {
  const char* line;
  StartVerb verb;
  std::vector<std::string> values;
  std::optional<long> entry;
  bool all;
  bool keepFiles;
};

// Names keep the case they were written in, and an argument left blank between two commas gives no
// entry line while the ALL after it still counts.
TEST(ProgramLinks, StartsGiveTheirNamesLinesAndOptions) {
  const StartCase cases[] = {
      {"10 RUN \"MENU\"", StartVerb::Run, {"MENU"}, std::nullopt, false, false},
      {"10 run \"menu\",r", StartVerb::Run, {"menu"}, std::nullopt, false, true},
      {"10 CHAIN \"SAMPLES\",1000", StartVerb::Chain, {"SAMPLES"}, 1000, false, false},
      {"10 CHAIN \"TREK.PRG\",,ALL", StartVerb::Chain, {"TREK.PRG"}, std::nullopt, true, false},
      {"10 CHAIN MERGE \"OVL\",1780,ALL", StartVerb::ChainMerge, {"OVL"}, 1780, true, false},
      {"10 IF A THEN CHAIN\"samples\",1000 ELSE END",
       StartVerb::Chain,
       {"samples"},
       1000,
       false,
       false},
      {"10 MERGE \"PART\"", StartVerb::Merge, {"PART"}, std::nullopt, false, false},
      {"10 LOAD \"PROG\",R", StartVerb::Load, {"PROG"}, std::nullopt, false, true},
  };
  for (const StartCase& c : cases) {
    ProgramLinks l = linksOf({c.line});
    ASSERT_EQ(l.starts.size(), 1u) << c.line;
    const ProgramStart& s = l.starts[0];
    EXPECT_EQ(s.verb, c.verb) << c.line;
    EXPECT_EQ(s.name.values, c.values) << c.line;
    EXPECT_EQ(s.entryLine, c.entry) << c.line;
    EXPECT_EQ(s.all, c.all) << c.line;
    EXPECT_EQ(s.keepFiles, c.keepFiles) << c.line;
    // The place tells the BASIC line number, 10, and not the position of the line in the list.
    EXPECT_EQ(s.place.line, 10) << c.line;
  }
}

// A start needs a program name: RUN alone, RUN with a line number, and RUN followed at once by
// ELSE give no entry.
TEST(ProgramLinks, RunOfALineOrAloneStartsNothing) {
  EXPECT_TRUE(linksOf({"10 RUN", "20 RUN 100", "30 IF A$=\"Y\" THEN RUN ELSE END"}).starts.empty());
}

TEST(ProgramLinks, ChainMergeKeepsItsDeleteRange) {
  ProgramLinks l = linksOf({"10 CHAIN MERGE \"OVL\",100,ALL,DELETE 200-300"});
  ASSERT_EQ(l.starts.size(), 1u);
  EXPECT_EQ(l.starts[0].deleteRange, "200-300");
}

TEST(ProgramLinks, NamesBuiltAtRunTimeAreFollowed) {
  ProgramLinks l = linksOf({
      "10 S$=\"HAT   \": GOTO 50",
      "20 S$=\"BUG   \"",
      "30 T$=\"OVER\"+\"LAY\": U$=T$",
      "40 DIM F$(2): READ X$, F$(1): F$=F$(1)",
      "45 DATA \"a title\", gamefile",
      "50 CHAIN MERGE S$,1780,ALL",
      "60 RUN U$",
      "70 CHAIN F$",
      "80 INPUT G$: RUN G$",
  });
  ASSERT_EQ(l.starts.size(), 4u);
  EXPECT_EQ(l.starts[0].name.values, (std::vector<std::string>{"BUG   ", "HAT   "}));
  EXPECT_FALSE(l.starts[0].name.computed);
  EXPECT_EQ(l.starts[1].name.values, std::vector<std::string>{"OVERLAY"});
  EXPECT_EQ(l.starts[1].name.text, "U$");
  EXPECT_FALSE(l.starts[1].name.literal());
  // F$ gets its value from F$(1), which READ fills, so both DATA items are expected as candidates,
  // even the one that goes to X$.
  EXPECT_TRUE(l.starts[2].name.fromData);
  EXPECT_EQ(l.starts[2].name.values, (std::vector<std::string>{"a title", "gamefile"}));
  // INPUT leaves nothing to follow, so the name is computed and has no values.
  EXPECT_TRUE(l.starts[3].name.computed);
  EXPECT_TRUE(l.starts[3].name.values.empty());
}

// DEFSTR M-Z makes TF and PD strings without a $ sign. Assigning to MID$(PD,4,2) marks PD as
// computed, but the literal assigned to it is still listed.
TEST(ProgramLinks, DefaultTypesMakeNamesStrings) {
  ProgramLinks l =
      linksOf({"10 DEFSTR M-Z", "20 TF=\"POStemp.dat\" 'the file", "30 MID$(PD,4,2)=\"01\"",
               "40 PD=\"POSmmyy.dat\"", "50 OPEN TF FOR INPUT AS 1: OPEN PD FOR INPUT AS 2"});
  ASSERT_EQ(l.files.size(), 2u);
  EXPECT_EQ(l.files[0].name.values, std::vector<std::string>{"POStemp.dat"});
  EXPECT_FALSE(l.files[0].name.computed);
  EXPECT_TRUE(l.files[1].name.computed) << "MID$ patches it";
  EXPECT_EQ(l.files[1].name.values, std::vector<std::string>{"POSmmyy.dat"});
}

struct OpenCase {
  const char* line;
  OpenMode mode;
  std::optional<long> number;
  std::optional<long> length;
  const char* name;
};

// The older form gives the mode as a letter in either case, the newer one as a word after FOR;
// with no FOR the mode is Random. The expected name is the expression as written, quotes included,
// not its value.
TEST(ProgramLinks, OpenInBothForms) {
  const OpenCase cases[] = {
      {"10 OPEN \"I\",1,\"IN.DAT\"", OpenMode::Input, 1, std::nullopt, "\"IN.DAT\""},
      {"10 OPEN \"o\",#2,\"OUT.DAT\"", OpenMode::Output, 2, std::nullopt, "\"OUT.DAT\""},
      {"10 OPEN \"R\",1,F$+\".dat\",60", OpenMode::Random, 1, 60, "F$+\".dat\""},
      {"10 OPEN \"X\" FOR OUTPUT AS #1 LEN=22", OpenMode::Output, 1, 22, "\"X\""},
      {"10 OPEN \"X\" FOR APPEND AS 3", OpenMode::Append, 3, std::nullopt, "\"X\""},
      {"10 OPEN \"X\" FOR INPUT AS #1", OpenMode::Input, 1, std::nullopt, "\"X\""},
      {"10 OPEN \"POS.TMP\" AS 1 LEN=22", OpenMode::Random, 1, 22, "\"POS.TMP\""},
  };
  for (const OpenCase& c : cases) {
    ProgramLinks l = linksOf({c.line});
    ASSERT_EQ(l.files.size(), 1u) << c.line;
    EXPECT_EQ(l.files[0].verb, FileVerb::Open) << c.line;
    EXPECT_EQ(l.files[0].mode, c.mode) << c.line;
    EXPECT_EQ(l.files[0].fileNumber, c.number) << c.line;
    EXPECT_EQ(l.files[0].recordLength, c.length) << c.line;
    EXPECT_EQ(l.files[0].name.text, c.name) << c.line;
  }
}

// A field's open is an index from 0, not a file number: FIELD #1 belongs to open 0 and FIELD 2 to
// open 1. The first width is the sum of its items, 20 + 2 = 22.
TEST(ProgramLinks, FieldLayoutsBelongToTheirOpen) {
  ProgramLinks l =
      linksOf({"10 OPEN \"A\" AS 1 LEN=22: OPEN \"B\" AS 2", "20 FIELD #1, 20 AS N$, 2 AS P$",
               "30 FIELD 2, 128 AS PART$", "40 GET #1, 1: PUT 2"});
  ASSERT_EQ(l.fields.size(), 2u);
  EXPECT_EQ(l.fields[0].open, 0u);
  EXPECT_EQ(l.fields[0].width(), 22);
  ASSERT_EQ(l.fields[0].items.size(), 2u);
  EXPECT_EQ(l.fields[0].items[1].variable, "P$");
  EXPECT_EQ(l.fields[1].open, 1u);
  EXPECT_EQ(l.fields[1].width(), 128);
  ASSERT_EQ(l.records.size(), 2u);
  EXPECT_FALSE(l.records[0].put);
  EXPECT_TRUE(l.records[1].put);
}

// NAME gives two uses, the old name and then the new one, so six statements make seven entries;
// index 2 is NAME's new name and index 4 is BSAVE.
TEST(ProgramLinks, KillNameAndImages) {
  ProgramLinks l =
      linksOf({"10 KILL TF: NAME \"OLD.DAT\" AS \"NEW.DAT\"", "20 BLOAD \"A:PIC.MMP\",0",
               "30 BSAVE \"B:ZERO.NET\",0,32768", "40 SAVE \"VID3.SYS\"", "50 SHELL \"COPY A B\""});
  std::vector<FileVerb> verbs;
  for (const FileUse& f : l.files) verbs.push_back(f.verb);
  EXPECT_EQ(verbs, (std::vector<FileVerb>{FileVerb::Kill, FileVerb::NameFrom, FileVerb::NameTo,
                                          FileVerb::Bload, FileVerb::Bsave, FileVerb::Save,
                                          FileVerb::Shell}));
  EXPECT_EQ(l.files[2].name.values, std::vector<std::string>{"NEW.DAT"});
  EXPECT_EQ(l.files[4].name.values, std::vector<std::string>{"B:ZERO.NET"});
}

// Keys carry their type sign: K gets % from DEFINT I-K, RH the default !, and an array ends in ().
// The second COMMON repeats RH, which stays listed once, at its first place.
TEST(ProgramLinks, CommonListsKeepOrderAndTypes) {
  ProgramLinks l = linksOf({"10 DEFINT I-K: COMMON RH, A$, K, T()", "20 COMMON RH, Z#"});
  EXPECT_EQ(commonVariables(l), (std::vector<std::string>{"RH!", "A$", "K%", "T!()", "Z#"}));
  EXPECT_EQ(variableName("RH!"), "RH");
  EXPECT_EQ(variableName("T!()"), "T()");
}

TEST(ProgramLinks, UsesAreReadsOrAssignmentsInOrder) {
  ProgramLinks l =
      linksOf({"10 A = A + 1: INPUT \"Name\"; N$: FOR I = 1 TO N: NEXT I", "20 CLEAR"});
  std::vector<std::pair<std::string, bool>> uses;
  for (const VariableUse& v : l.variables) uses.emplace_back(v.key, v.assigns);
  EXPECT_EQ(uses, (std::vector<std::pair<std::string, bool>>{{"A!", false},
                                                             {"A!", true},
                                                             {"N$", true},
                                                             {"N!", false},
                                                             {"I!", true},
                                                             {"I!", false},
                                                             {"", true}}));
}

TEST(ProgramLinks, FlowFollowsJumpsAndStopsAtTheirEnds) {
  ProgramLinks l = linksOf({"10 GOSUB 100: IF X THEN 40", "20 GOTO 10", "30 PRINT \"NEVER\"",
                            "40 ON K GOTO 10, 20", "50 END", "100 RETURN"});
  ASSERT_EQ(l.flow.size(), 6u);
  EXPECT_EQ(l.flow[0].targets, (std::vector<long>{100, 40}));
  EXPECT_TRUE(l.flow[0].next);
  EXPECT_FALSE(l.flow[1].next);
  EXPECT_FALSE(l.flow[4].next);
  std::vector<bool> reached = linesReached(l, std::nullopt);
  EXPECT_EQ(reached, (std::vector<bool>{true, true, false, true, true, true}));
  EXPECT_EQ(linesReached(l, 30), (std::vector<bool>{true, true, true, true, true, true}));
  std::vector<bool> reaching = linesReaching(l, 2);
  EXPECT_EQ(reaching, (std::vector<bool>{false, false, true, false, false, false}));
}

}  // namespace
}  // namespace korva
