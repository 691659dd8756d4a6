/*
 * Feeds a ScreenObserver the events of a processing run and checks what reaches the screen: row
 * 25, the scrolling rows above it, the cursor, beeps, tones and key waits. The observer remembers
 * what it was told, so a diagnostic sent earlier decides whether the end of processing waits for a
 * key. Keys come from a script, and a test that compares pos with the script size proves that the
 * whole script was read. The wording of the progress line and the fatal stop screen are checked
 * through free functions, without the observer.
 */
#include "faces/menu/screen_observer.h"

#include <gtest/gtest.h>

#include "engine/analysis/analyse_source.h"
#include "faces/menu/dialogue_test_fixture.h"
#include "engine/store/xref_writer.h"

namespace korva {
namespace {

using test::DialogueFixture;

// The observer is built before the constructor body runs, so it already exists when the trap is
// armed and the cursor placed. Row 21 is the start from which the scrolling test counts.
struct ScreenObserverTest : DialogueFixture {
  ScreenObserverTest() {
    console.trap().arm();
    console.locate(21, 1);
  }
  Screen& screen() { return console.screen(); }
  std::string statusLine() { return screen().rowText(25); }
  ScreenObserver observer{console};
};

TEST_F(ScreenObserverTest, LineOnTheStatusLineCutTo79InHighlightKeepingTheCursor) {
  // 7 + 90 = 97 characters, more than a row holds: 79 are kept, and column 80 must stay blank.
  std::string line = "10 REM " + std::string(90, 'X');
  observer.lineStarted(line, 1);
  EXPECT_EQ(statusLine(), line.substr(0, 79) + " ");
  EXPECT_EQ(screen().cell(25, 1).attr, makeAttr(1, 7, false));
  // The highlight must not remain the current colour, or the next ordinary print would come out in
  // it.
  EXPECT_EQ(screen().attr(), makeAttr(7, 1, false));
  EXPECT_EQ(screen().row(), 21);
  EXPECT_EQ(screen().col(), 1);
}

TEST_F(ScreenObserverTest, DiagnosticsBeepAndScrollUpFromRow21LeavingTheStatusLine) {
  const char* texts[] = {"** CAUTION ** - 10", "** CAUTION ** - 20", "** CAUTION ** - 30",
                         "** CAUTION ** - 40", "SYNTAX ERROR IN STATEMENT  50 "};
  observer.lineStarted("50 DIM A", 5);
  long statement = 10;
  for (const char* t : texts) {
    observer.diagnostic({DiagnosticKind::SyntaxError, t, statement, statement / 10});
    statement += 10;
  }
  // The first three texts go to rows 21 to 23. The fourth and fifth are printed on row 24 and
  // scroll the area by one row each, so the first ends at 21 - 2 = 19 and the cursor rests on 24.
  EXPECT_EQ(row(19), "** CAUTION ** - 10");
  EXPECT_EQ(row(22), "** CAUTION ** - 40");
  EXPECT_EQ(row(23), "SYNTAX ERROR IN STATEMENT  50");
  EXPECT_EQ(screen().row(), 24);
  EXPECT_EQ(statusLine().substr(0, 8), "50 DIM A");
  EXPECT_EQ(term.beeps(), 5);
}

TEST_F(ScreenObserverTest, ProgressLineColoursStarsToneAndCursor) {
  // Column 7 rather than 1, so that a cursor merely sent to the start of the row would fail.
  console.locate(21, 7);
  observer.progress({FlushStep::Writing, false, false, false});
  const Screen& s = screen();
  // 7 characters of stars, 65 of text and 7 of stars make 79. The stars fall on columns 2, 4, 6
  // and 74, 76, 78; only they blink, and the blank in column 79 is steady.
  EXPECT_EQ(s.rowText(25).substr(0, 79),
            std::string(" * * * ") +
                "INTERMEDIATE  PROCESSING - WRITING VARIABLE  REFERENCES ONTO DISK" + " * * * ");
  EXPECT_EQ(s.row(), 21);
  EXPECT_EQ(s.col(), 7);
  EXPECT_EQ(term.tones(), 1);
  EXPECT_EQ(s.cell(25, 2).attr, makeAttr(1, 7, true)) << "blinking highlight stars";
  EXPECT_EQ(s.cell(25, 78).attr, makeAttr(1, 7, true));
  EXPECT_EQ(s.cell(25, 12).attr, makeAttr(1, 7, false)) << "highlight text";
  EXPECT_EQ(s.cell(25, 79).attr, makeAttr(1, 7, false));
  console.print("x", false);
  EXPECT_EQ(s.cell(21, 7).attr, Cell{}.attr) << "normal colours after the progress line";
  observer.batchWritten();
  EXPECT_EQ(term.tones(), 2) << "the tone that closes a batch";
}

TEST_F(ScreenObserverTest, CheckpointFiresTheTrapOnF10) {
  keys("<WORK 2><F10>");
  // The first call must return although F10 is already in the script; only the second one throws.
  observer.checkpoint();
  EXPECT_THROW(observer.checkpoint(), ReturnToMainMenu);
}

TEST_F(ScreenObserverTest, EndAfterADiagnosticWaitsForTheSpaceBar) {
  keys("xy<SPACE>");
  observer.diagnostic({DiagnosticKind::SyntaxError, "SYNTAX ERROR IN STATEMENT  10 ", 10, 1});
  console.locate(22, 3);
  observer.processingEnded();
  EXPECT_EQ(pos, script.size());
  // One beep belongs to the diagnostic, the other to the end of processing.
  EXPECT_EQ(term.beeps(), 2);
  EXPECT_EQ(statusLine(),
            std::string(26, ' ') + "PRESS SPACE BAR TO CONTINUE" + std::string(27, ' '));
  EXPECT_EQ(screen().row(), 22);
  EXPECT_EQ(screen().col(), 3);
}

TEST_F(ScreenObserverTest, EndAfterOnlyAnIncompleteStringNeitherBeepsNorWaits) {
  observer.diagnostic(
      {DiagnosticKind::IncompleteString, "INCOMPLETE CHARACTER STRING IN STATEMENT \"AB", 10, 1});
  observer.processingEnded();  // an empty script: a wait would throw
  EXPECT_EQ(term.beeps(), 1) << "only the diagnostic's own beep";
}

// Both wordings of each part have equal length, which is why VARIABLE and INTERMEDIATE are
// followed by two blanks. Sorting gives 12 + 55 = 67 characters, writing 7 + 65 = 72.
TEST(ProgressLine, WordsPlacedAsTheProcessingScreenShowsThem) {
  const auto S = FlushStep::Sorting, W = FlushStep::Writing;
  for (bool final : {false, true}) {
    for (bool statements : {false, true}) {
      EXPECT_EQ(progressLine({S, final, false, statements}).size(), 67u);
      for (bool merging : {false, true})
        EXPECT_EQ(progressLine({W, final, merging, statements}).size(), 72u);
    }
  }
  EXPECT_EQ(progressLine({S, true, false, true}),
            "            ALL STATEMENTS PROCESSED - SORTING STATEMENT REFERENCES");
  EXPECT_EQ(progressLine({W, false, true, true}),
            "       INTERMEDIATE  PROCESSING - MERGING STATEMENT REFERENCES ONTO DISK");
}

struct StopCase {
  std::string line;
  const char* message;
};

TEST_F(ScreenObserverTest, FatalStopShowsTheLineAndTheMessageAndWaitsForF10) {
  const StopCase cases[] = {{"65530 END", "INVALID STATEMENT NUMBER"},
                            {"PRINT X", "DIRECT STATEMENT IN FILE"},
                            {"", "DIRECT STATEMENT IN FILE"}};
  for (const auto& c : cases) {
    keys("ab<ENTER><SPACE><F10>");
    int beepsBefore = term.beeps();
    // Text put on row 1 beforehand shows that the stop clears the screen.
    console.printAt(1, 1, "before the stop");
    EXPECT_THROW(showFatalStop(console, FatalStop(c.message, c.line, 3)), ReturnToMainMenu);
    EXPECT_EQ(pos, script.size()) << "other keys are passed over";
    EXPECT_EQ(term.beeps(), beepsBefore + 1);
    EXPECT_EQ(screen().rowText(12), std::string(24, ' ') + c.message +
                                        std::string(80 - 24 - std::string(c.message).size(), ' '));
    EXPECT_EQ(screen().rowText(24).substr(0, 57),
              "                   (PRESS F10 KEY TO RETURN TO MAIN MENU)");
    EXPECT_EQ(statusLine().substr(0, c.line.size()), c.line);
    EXPECT_FALSE(screen().cursorVisible());
    EXPECT_EQ(screen().rowText(1), std::string(80, ' '));
    // The cases share one console, so the cursor is turned on again; otherwise the next round
    // would find it hidden from this one.
    console.showCursor(true);
  }
}

}  // namespace
}  // namespace korva
