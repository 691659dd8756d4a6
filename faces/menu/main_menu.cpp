#include "faces/menu/main_menu.h"

#include "platform/devices/versions.h"
#include "formats/xref/handoff_file.h"
#include "formats/xref/xref_constants.h"

namespace korva {

namespace {

constexpr int kBannerPause = 8;
// Every three-digit name of the pattern has been tried after this many.
constexpr long kHandOffNames = 1000;

struct MenuLine {
  int row;
  const char* text;
};

constexpr MenuLine kMenuLines[] = {
    {5, "  . . . . SELECT CHOICE OF ACTION(S) AS FOLLOWS . . . ."},
    {8, "FUNCTION KEY                ACTION"},
    {9, "------------    --------------------------------"},
    {11, "    F1          PROCESS BASIC SOURCE PROGRAM"},
    {13, "    F2          LIST BASIC SOURCE PROGRAM ON THE PRINTER"},
    {15, "    F3          LIST CROSS REFERENCE OUTPUT ON THE SCREEN"},
    {17, "    F4          LIST CROSS REFERENCE OUTPUT ON THE PRINTER"},
    {19, "    F10         PERFORM SELECTED ACTION(S) OR EXIT PROGRAM"},
};

// The notice block of the banner: rows 9-10, 13-14 and 17-20.
constexpr MenuLine kNotice[] = {
    {9, "Copyright (c) 2026 the KORVATEX developers"},
    {10, "Released under the MIT License"},
    {13, "You may use, copy, modify and distribute this program freely,"},
    {14, "provided the copyright and licence notice are kept with it."},
    {17, "For help, questions and reports of faults"},
    {18, "see the file README.md that comes with the program"},
    {19, "and the project's issue tracker named there."},
    {20, "There is no warranty of any kind."},
};

void printCentred(Console& console, int row, const std::string& text) {
  int col = static_cast<int>((kCols - text.size()) / 2) + 1;
  console.printAt(row, col, text);
}

void drawLabel(AnalyserContext& ctx, int key) {
  Console& console = ctx.console;
  const bool perform = key == functionKeyOf(MenuChoice::Perform);
  int row = perform ? 19 : 2 * key + 9;
  std::string label = perform ? "  F10  " : "  F" + std::to_string(key) + "  ";
  if (ctx.cycle.selections[key]) {
    console.highlightColours();
  } else {
    console.normalColours();
  }
  console.printAt(row, 12, label);
  console.normalColours();
}

bool removeReturnFile(AnalyserContext& ctx, const std::string& name) {
  guarded(*ctx.errors, Operation::Other, [&] { ctx.disk.remove(name); });
  ctx.handOffName = name;
  return true;
}

// Failures the user can put right, and the two the search expects (the
// name is free, the file is empty), go to the error handler. Any other
// failure to read a name (a directory of that name, a file that cannot be
// read) means the name belongs to somebody else: the next number is taken.
bool handledBySearchHandler(int number) {
  switch (number) {
    case err::kFileNotFound:
    case err::kInputPastEnd:
    case err::kDiskNotReady:
    case err::kDiskWriteProtected:
    case err::kDeviceTimeout:
    case err::kDeviceFault:
    case err::kOutOfPaper:
      return true;
    default:
      return false;
  }
}

template <class F>
auto searchStep(AnalyserContext& ctx, Operation op, F&& step) {
  return guarded(*ctx.errors, op, [&] {
    try {
      return step();
    } catch (const BasicError& e) {
      if (!handledBySearchHandler(e.number())) throw HandOffNextNumber{};
      throw;
    }
  });
}

}  // namespace

bool searchHandOffName(AnalyserContext& ctx) {
  for (long number = kFirstHandOffNumber; number < kFirstHandOffNumber + kHandOffNames; ++number) {
    std::string name = handOffFileName(number);
    try {
      std::unique_ptr<TextReader> reader =
          searchStep(ctx, Operation::HandOffOpen, [&] { return ctx.disk.openText(name); });
      std::string item =
          searchStep(ctx, Operation::HandOffRead, [&] { return readFirstItem(*reader); });
      reader.reset();
      if (item == kHandOffMagic) {
        ctx.handOffNumber = number;
        return removeReturnFile(ctx, name);
      }
    } catch (const HandOffNameFree&) {
      ctx.handOffName = name;
      ctx.handOffNumber = number;
      return false;
    } catch (const HandOffNextNumber&) {
    }
  }
  // Every name of the pattern belongs to somebody else: none is touched.
  throw BasicError(err::kFileAlreadyExists,
                   "every hand-off file name KO$VATEX.000 to "
                   "KO$VATEX.999 is taken by another file");
}

void showBanner(AnalyserContext& ctx) {
  Console& console = ctx.console;
  console.clear();
  console.printAt(6, 37, "KORVATEX");
  console.printAt(8, 21,
                  std::string("PROGRAM SYMBOLS INDEX UTILITY   Version ") + kAnalysisVersion);
  for (const auto& line : kNotice) printCentred(console, line.row, line.text);
  console.pause(kBannerPause);
}

void enterMainMenu(AnalyserContext& ctx) {
  Console& console = ctx.console;
  ctx.cycle = CycleState{};
  ctx.closeAll();
  console.trap().disarm();
  console.showCursor(false);
  console.normalColours();
  console.clear();
  for (const auto& line : kMenuLines) console.printAt(line.row, 10, line.text);
  console.flushTypeAhead();
}

void readMenuKeys(AnalyserContext& ctx) {
  for (;;) {
    Key k = ctx.console.waitKey();
    if (!isFunctionKey(k)) continue;
    int n = functionKeyNumber(k);
    const bool perform = n == functionKeyOf(MenuChoice::Perform);
    if (n > functionKeyOf(MenuChoice::PrinterReport) && !perform) continue;
    ctx.cycle.selections[static_cast<size_t>(n)] ^= 1;
    drawLabel(ctx, n);
    if (perform) return;
  }
}

bool dispatch(AnalyserContext& ctx, const MenuActions& actions) {
  Console& console = ctx.console;
  CycleState& cycle = ctx.cycle;
  console.trap().arm();
  cycle.frozen = cycle.selections;
  int sum = 0;
  for (int k = 1; k <= 10; ++k) sum += cycle.frozen[k];
  cycle.actionCount = sum - 1;
  console.clear();
  if (cycle.chosen(MenuChoice::Process) || cycle.chosen(MenuChoice::ListSource)) {
    actions.sourceDialogue(ctx);
  }
  console.clear();
  if (cycle.chosen(MenuChoice::ScreenReport) || cycle.chosen(MenuChoice::PrinterReport)) {
    actions.xrefDialogue(ctx);
  }
  console.clear();
  if (cycle.chosen(MenuChoice::ListSource)) actions.handOff(ctx);
  if (cycle.actionCount == 0) {
    ctx.closeAll();
    console.clear();
    return true;
  }
  return false;
}

namespace {

// A failure that no guarded operation took (a program too large for the
// cross-reference file, every hand-off name taken): the error handler shows
// it with its wait, and the cycle ends at the main menu.
void reportFailure(AnalyserContext& ctx, const BasicError& e) {
  try {
    ctx.errors->handle(e, Operation::Other);
  } catch (const ReturnToMainMenu&) {
  } catch (const BackToPrompt&) {
  }
}

bool startsTheLister(const CycleState& cycle) {
  return cycle.selected(MenuChoice::ListSource) || cycle.selected(MenuChoice::ScreenReport) ||
         cycle.selected(MenuChoice::PrinterReport);
}

}  // namespace

int runMainMenu(AnalyserContext& ctx, const MenuActions& actions) {
  try {
    if (!searchHandOffName(ctx)) showBanner(ctx);
  } catch (const ReturnToMainMenu&) {
    // Left from a device prompt before a free name was found: the search
    // is completed before the next hand-off.
  } catch (const BasicError&) {
    // No free name: processing still works; a hand-off reports it.
    showBanner(ctx);
  }
  for (;;) {
    try {
      enterMainMenu(ctx);
      readMenuKeys(ctx);
      if (ctx.handOffName.empty() && startsTheLister(ctx.cycle)) searchHandOffName(ctx);
      if (dispatch(ctx, actions)) return 0;
    } catch (const ReturnToMainMenu&) {
    } catch (const BackToPrompt&) {
      // A prompt outside its dialogue: the cycle is abandoned.
    } catch (const BasicError& e) {
      reportFailure(ctx, e);
    }
  }
}

}  // namespace korva
