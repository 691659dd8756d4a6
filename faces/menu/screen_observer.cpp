/*
 * Shows the events of a processing run on the console. Status line output switches to the
 * highlight colours and back, and the cursor is restored after it so that diagnostics go on
 * scrolling from where they stood. A flag remembers whether a statement diagnostic appeared, which
 * decides if the end of processing waits for the space bar.
 */
#include "faces/menu/screen_observer.h"

namespace korva {

namespace {

constexpr int kToneHz = 1000;
constexpr int kToneTicks = 2;
constexpr std::string_view kStars = "* * *";
constexpr int kLeftStarsColumn = 2;
constexpr int kRightStarsColumn = 74;
constexpr std::string_view kPressSpace = "                          PRESS SPACE BAR TO CONTINUE";
constexpr std::string_view kF10Notice = "                   (PRESS F10 KEY TO RETURN TO MAIN MENU)";
constexpr int kStopRow = 12;
constexpr int kStopColumn = 25;
constexpr int kNoticeRow = 24;
// Where the words of a progress line begin on the status line.
constexpr size_t kSortingIndent = 12;
constexpr size_t kWritingIndent = 7;

}  // namespace

std::string progressLine(const ProgressEvent& event) {
  size_t indent = event.step == FlushStep::Sorting ? kSortingIndent : kWritingIndent;
  return std::string(indent, ' ') + progressWords(event);
}

void showStatusLine(Console& console, std::string_view text) {
  console.highlightColours();
  console.showStatus(text);
  console.normalColours();
}

void showProgress(Console& console, std::string_view text) {
  // Saved before anything is drawn, because placing the stars moves the cursor away from the
  // scrolling area.
  int row = console.screen().row(), col = console.screen().col();
  console.highlightColours();
  console.showStatus(text);
  console.tone(kToneHz, kToneTicks);
  // The stars come after the text, since showStatus fills the line and would wipe them out.
  console.blinkingHighlightColours();
  console.printAt(kStatusRow, kLeftStarsColumn, kStars);
  console.printAt(kStatusRow, kRightStarsColumn, kStars);
  console.normalColours();
  console.locate(row, col);
}

void showFatalStop(Console& console, const FatalStop& stop) {
  console.beep();
  console.clear();
  showStatusLine(console, stop.line);
  // An F10 pressed before the stop can take effect here, before the keys typed ahead are dropped
  // below.
  console.checkTrap();
  console.printAt(kStopRow, kStopColumn, stop.what(), true);
  console.flushTypeAhead();
  console.showCursor(false);
  console.printAt(kNoticeRow, 1, kF10Notice, false);
  // The loop has no exit of its own: other keys are read and ignored, and the trap leaves by
  // throwing.
  for (;;) console.waitKey();
}

void ScreenObserver::lineStarted(std::string_view line, long /*fileLine*/) {
  showStatusLine(console_, line);
}

void ScreenObserver::diagnostic(const Diagnostic& d) {
  // Other kinds of diagnostic are shown too, but do not cause a wait at the end.
  if (isStatementDiagnostic(d.kind)) statementDiagnosticShown_ = true;
  console_.beep();
  console_.print(d.text, true);
}

void ScreenObserver::progress(const ProgressEvent& event) {
  showProgress(console_, progressLine(event));
}

void ScreenObserver::batchWritten() {
  console_.tone(kToneHz, kToneTicks);
}

void ScreenObserver::checkpoint() {
  console_.checkTrap();
}

void ScreenObserver::processingEnded() {
  if (!statementDiagnosticShown_) return;
  // Cleared before the wait, so it does not stay set if the wait is left by an exception.
  statementDiagnosticShown_ = false;
  Console& c = console_;
  c.beep();
  int row = c.screen().row(), col = c.screen().col();
  c.highlightColours();
  c.showStatus(kPressSpace);
  c.normalColours();
  c.locate(row, col);
  c.waitForSpace();
}

}  // namespace korva
