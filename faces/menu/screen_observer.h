#pragma once
// The processing as the menu shows it on the 80x25 screen: each source line
// on the status line, the diagnostics at the cursor in the scrolling area,
// the progress lines of the flushes with their tones, the F10 trap at
// every boundary, the wait for the space bar after diagnostics, and the
// full-screen stop at a line without a valid statement number.
#include <string>
#include <string_view>

#include "engine/analysis/processing_observer.h"
#include "platform/terminal/console.h"

namespace korva {

class ScreenObserver : public ProcessingObserver {
 public:
  explicit ScreenObserver(Console& console) : console_(console) {}

  void lineStarted(std::string_view line, long fileLine) override;
  void diagnostic(const Diagnostic& d) override;
  void progress(const ProgressEvent& event) override;
  void batchWritten() override;
  void checkpoint() override;
  void processingEnded() override;

 private:
  Console& console_;
  bool statementDiagnosticShown_ = false;  // since the processing began
};

// A flush step's line as the status line shows it: its words indented as
// the processing screen places them.
std::string progressLine(const ProgressEvent& event);

// Row 25 in the highlight colours, the text cut or filled to 79 columns;
// the cursor stays where it was.
void showStatusLine(Console& console, std::string_view text);

// The progress line: the text on the status line in the highlight colours,
// a tone, blinking stars at columns 2 and 74; the cursor is put back.
void showProgress(Console& console, std::string_view text);

// The full-screen stop: the line on the status line, the message in the
// middle, the F10 notice; only the F10 trap leaves the wait.
[[noreturn]] void showFatalStop(Console& console, const FatalStop& stop);

}  // namespace korva
