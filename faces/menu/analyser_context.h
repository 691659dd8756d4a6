#pragma once
// Everything the analyser's menu, dialogues and processing share for one
// run of the program.
#include <memory>
#include <string>

#include "faces/menu/cycle_state.h"
#include "platform/devices/disk.h"
#include "platform/devices/guard.h"
#include "platform/devices/options.h"
#include "platform/terminal/console.h"
#include "formats/xref/handoff_file.h"

namespace korva {

struct AnalyserContext {
  AnalyserContext(Console& c, Disk& d, const PlatformOptions& o)
      : console(c), disk(d), options(o) {}

  Console& console;
  Disk& disk;
  const PlatformOptions& options;
  ErrorHandler* errors = nullptr;  // the analyser's one error handler
  std::string handOffName;         // "KO$VATEX.nnn", fixed at start-up
  long handOffNumber = kFirstHandOffNumber;
  CycleState cycle;
  // Files open in this cycle; the menu entry closes them.
  std::unique_ptr<TextReader> source;
  std::unique_ptr<RecordFile> xref;

  void closeAll() {
    source.reset();
    if (xref) {
      try {
        xref->close();
      } catch (const BasicError&) {
      }
      xref.reset();
    }
  }
};

}  // namespace korva
