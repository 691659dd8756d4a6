// The faults real programs have, each on a small program of its own and on
// the corpus program it was found in, through the real korvatex check: the
// finding is there, and the near miss beside it gives none.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/harness.h"

namespace korva::test {
namespace {

// Runs check with all its checks enabled on a table of small BASIC programs, and again on the
// larger programs named beside them. expected() splits a row's finding into the start of an output
// line and the check's name, and hasFinding() looks for one line with both, so the message between
// them is not compared. An empty finding marks a row about false alarms, where certain reports
// must be absent. The first test needs only the table; the second reads the corpus, is skipped
// without it and passes over rows that name no corpus program.
struct Row {
  const char* name;
  std::vector<std::string> lines;     // the fault
  std::string finding;                // "LINE:COLUMN: severity: ... [check]" as it begins and ends
  std::vector<std::string> nearMiss;  // the same put right: no finding of that check
  const char* corpusProgram;          // where it was found; "" for none in the corpus
  std::string corpusFinding;          // its finding there ("" when it must have none)
};

// Each line gets CR LF, the last one too; no lines give an empty program.
std::string program(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const auto& l : lines) bytes += l + "\r\n";
  return bytes;
}

// Takes the text between the last brackets, so a bracket earlier in a message does no harm. The
// finding must end in a bracketed name.
std::string checkOf(const std::string& name) {
  return name.substr(name.rfind('[') + 1, name.rfind(']') - name.rfind('[') - 1);
}

bool hasFinding(const std::string& out, const std::string& prefix, const std::string& check) {
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    // The length is tested before the end of the line is compared: the sizes are unsigned, and on
    // a line shorter than the bracketed name the subtraction would wrap round to a huge position.
    if (line.rfind(prefix, 0) == 0 && line.size() > check.size() + 2 &&
        line.compare(line.size() - check.size() - 2, check.size() + 2, "[" + check + "]") == 0) {
      return true;
    }
  }
  return false;
}

const std::vector<Row>& rows() {
  static const std::vector<Row> table = {
      {"SecondIfAfterThenJump",
       {"10 INPUT P, J", "20 IF P = 0 THEN 100: IF J = 0 THEN 200", "30 END", "100 END", "200 END"},
       "PROG.BAS:2:23: warning: [dead-after-jump]",
       {"10 INPUT P, J", "20 IF P = 0 THEN 100", "30 IF J = 0 THEN 200", "40 END", "100 END",
        "200 END"},
       "ALIEN.BAS",
       "ALIEN.BAS:537:90: warning: [dead-after-jump]"},
      {"LeftByGotoFromANestedGosub",
       {"10 GOSUB 100: GOTO 10", "100 GOSUB 200: RETURN", "200 GOTO 10"},
       "PROG.BAS:1:10: warning: [gosub-no-return]",
       {"10 GOSUB 100: GOTO 10", "100 GOSUB 200: RETURN", "200 RETURN"},
       "",
       ""},
      {"TrapHandlerBusyWaits",
       {"10 ON KEY(3) GOSUB 100: KEY(3) ON", "20 GOTO 20", "100 IF M = 1 THEN 100 ELSE 100"},
       "PROG.BAS:1:20: warning: [gosub-no-return]",
       {"10 ON KEY(3) GOSUB 100: KEY(3) ON", "20 GOTO 20", "100 IF M = 1 THEN 100 ELSE RETURN"},
       "MAIL1.BAS",
       "MAIL1.BAS:17:65: warning: [gosub-no-return]"},
      {"ExitHandlerIsNoFault",
       {"10 ON KEY(6) GOSUB 100: KEY(6) ON", "20 GOTO 20", "100 CLOSE: CLS: END"},
       "",
       {},
       "FOS.BAS",
       ""},
      {"BackIntoALoopAlreadyLeft",
       {"10 FOR I = 1 TO 2", "20 IF I = 2 THEN 50", "30 PRINT I", "40 NEXT I", "50 Y = 1",
        "60 IF Y = 5 THEN 30", "70 END"},
       "PROG.BAS:6:18: warning: [jump-into-loop]",
       {"10 FOR I = 1 TO 2", "20 IF I = 2 THEN 50", "30 PRINT I", "40 NEXT I", "50 Y = 1",
        "60 IF Y = 5 THEN 10", "70 END"},
       "CIVILWAR.BAS",
       "CIVILWAR.BAS:194:20: warning: [jump-into-loop]"},
      {"NextWhoseForWasLost",
       {"10 FOR I2 = 1 TO 3", "20 PRINT I2", "30 NEXT I2", "40 NEXT I1", "50 END"},
       "PROG.BAS:4:4: warning: [for-next]",
       {"5 FOR I1 = 1 TO 3", "10 FOR I2 = 1 TO 3", "20 PRINT I2", "30 NEXT I2", "40 NEXT I1",
        "50 END"},
       "SCISUBV1.BAS",
       "SCISUBV1.BAS:1192:7: warning: [for-next]"},
      {"ReadButNeverAssigned",
       {"10 C = 5: IF I84 = 1 THEN C = C + 1", "20 PRINT C"},
       "PROG.BAS:1:14: note: [never-assigned]",
       {"5 I84 = 1", "10 C = 5: IF I84 = 1 THEN C = C + 1", "20 PRINT C"},
       "ASDA.BAS",
       "ASDA.BAS:194:13: note: [never-assigned]"},
      {"LineTooLongForLoad",
       {"10 REM " + std::string(260, 'X'), "20 END"},
       "PROG.BAS:1:256: error: [long-line]",
       {"10 REM " + std::string(248, 'X'), "20 END"},
       "MSANT.BAS",
       "MSANT.BAS:38:256: error: [long-line]"},
      {"ChainDeleteRangeMissing",
       {"10 CHAIN \"NEXT\",,DELETE 60000-61000"},
       "PROG.BAS:1:25: error: [undefined-line]",
       {"10 CHAIN \"NEXT\",,DELETE 60000-61000", "60000 REM", "61000 REM"},
       "PCBSYNER.BAS",
       "PCBSYNER.BAS:24:27: error: [undefined-line]"},
      {"KeywordsAreNoVariables",
       {"10 OPEN \"F\" AS #1: LOCK #1: UNLOCK #1: PALETTE 1, 2: CLOSE"},
       "",
       {},
       "PCBLOCK.BAS",
       ""},
      {"ArrayNamedWithoutSubscripts",
       {"10 DIM DTASAVE%(99): GET (0, 0)-(9, 9), DTASAVE%", "20 PUT (0, 0), DTASAVE%",
        "30 ERASE DTASAVE%"},
       "",
       {},
       "GRAPH1.BAS",
       ""},
      {"RoutineRunsIntoTheNext",
       {"10 GOSUB 100: GOSUB 200: END", "100 PRINT \"FIRST\"", "200 PRINT \"SECOND\"",
        "210 RETURN"},
       "PROG.BAS:2:5: note: [falls-into]",
       {"10 GOSUB 100: GOSUB 200: END", "100 PRINT \"FIRST\": RETURN", "200 PRINT \"SECOND\"",
        "210 RETURN"},
       "",
       ""},
  };
  return table;
}

// "PROG.BAS:2:23: warning: [dead-after-jump]": the start before the
// bracket's text, and the check.
std::pair<std::string, std::string> expected(const std::string& finding) {
  // The first part keeps the colon after the severity, as in "PROG.BAS:2:23: warning:", so file,
  // line, column and severity must all agree. Both tests deal with an empty finding before they
  // call this.
  return {finding.substr(0, finding.find(" [")), checkOf(finding)};
}

TEST(CheckRowsE2eTest, EachFaultGivesItsFindingAndItsNearMissNone) {
  for (const Row& row : rows()) {
    Sandbox box;
    box.write("PROG.BAS", program(row.lines));
    CommandResult r = box.command({"check", "--enable", "all", "PROG.BAS"});
    // Status 2 would mean that the program was not checked, and then the tests for missing
    // findings below would pass without showing anything.
    EXPECT_NE(r.exitCode, 2) << row.name << "\n" << r.err;
    if (row.finding.empty()) {
      // Only the checks of names could mistake these; none may find anything.
      EXPECT_EQ(r.out.find("[used-once]"), std::string::npos) << row.name << "\n" << r.out;
      EXPECT_EQ(r.out.find("[never-assigned]"), std::string::npos) << row.name << "\n" << r.out;
      EXPECT_EQ(r.out.find("[gosub-no-return]"), std::string::npos) << row.name << "\n" << r.out;
      continue;
    }
    auto [prefix, check] = expected(row.finding);
    EXPECT_TRUE(hasFinding(r.out, prefix, check)) << row.name << "\n" << r.out;
    // The corrected program is checked by itself under another name, so the output holds nothing
    // of the faulty one.
    box.write("RIGHT.BAS", program(row.nearMiss));
    CommandResult right = box.command({"check", "--enable", "all", "RIGHT.BAS"});
    // Only the row's own check must be silent; the near miss may still give findings of other
    // checks.
    EXPECT_EQ(right.out.find("[" + check + "]"), std::string::npos) << row.name << "\n"
                                                                    << right.out;
  }
}

TEST(CheckRowsE2eTest, EachFaultOnTheCorpusProgramItWasFoundIn) {
  if (!corpusAvailable())
    GTEST_SKIP() << "no corpus at " << corpusDir() << " (../shared is absent)";
  for (const Row& row : rows()) {
    if (std::string(row.corpusProgram).empty()) continue;
    Sandbox box;
    // The program is copied byte for byte into the sandbox and checked under its bare name,
    // because the expected findings begin with that name and not with a path.
    std::ifstream in(corpusDir() + "/" + row.corpusProgram, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    box.write(row.corpusProgram, bytes.str());
    CommandResult r = box.command({"check", "--enable", "all", row.corpusProgram});
    // Three rows come here, and each is searched for all three texts, though each is about one:
    // FOS.BAS about [gosub-no-return], PCBLOCK.BAS about UNLOCK and GRAPH1.BAS about DTASAVE%.
    if (row.corpusFinding.empty()) {
      EXPECT_EQ(r.out.find("[gosub-no-return]"), std::string::npos) << row.name << "\n" << r.out;
      EXPECT_EQ(r.out.find("UNLOCK"), std::string::npos) << row.name << "\n" << r.out;
      EXPECT_EQ(r.out.find("DTASAVE%"), std::string::npos) << row.name << "\n" << r.out;
      continue;
    }
    auto [prefix, check] = expected(row.corpusFinding);
    EXPECT_TRUE(hasFinding(r.out, prefix, check)) << row.name << "\n" << r.out;
  }
}

}  // namespace
}  // namespace korva::test
