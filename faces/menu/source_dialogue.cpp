#include "faces/menu/source_dialogue.h"

#include "faces/menu/handoff.h"
#include "faces/menu/name_rules.h"
#include "faces/menu/processing.h"
#include "faces/menu/xref_dialogue.h"
#include "platform/devices/basic_error.h"

namespace korva {

namespace {

constexpr const char* kHintText = "(F10 &     KEYS TO RETURN TO MAIN MENU)";
constexpr const char* kEnterSymbol = "\x11\xc4\xd9";  // PC characters 17, 196, 217

bool isBlankOrLetter(unsigned char c) {
  return c == ' ' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The value of the line read as a decimal number, as far as it matters
// here: whether it is above 0.
bool numberAboveZero(const std::string& line) {
  size_t i = line.find_first_not_of(' ');
  if (i == std::string::npos) return false;
  if (line[i] == '-') return false;
  if (line[i] == '+') ++i;
  for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i) {
    if (line[i] != '0') return true;
  }
  return false;
}

std::string askLine(Console& console, const std::string& prompt) {
  for (;;) {
    console.print("");
    std::string answer = console.lineInput(prompt);
    if (!answer.empty()) return answer;
  }
}

// Opens the file and reads its first line as one operation, so a retry
// after a device prompt starts again with the open.
std::string openSource(AnalyserContext& ctx) {
  return guarded(*ctx.errors, Operation::SourceOpen, [&] {
    ctx.source.reset();
    ctx.source = ctx.disk.openText(ctx.cycle.sourceName);
    std::string line;
    if (!ctx.source->readLine(line)) throw BasicError(err::kInputPastEnd);
    return line;
  });
}

void reopenSource(AnalyserContext& ctx) {
  guarded(*ctx.errors, Operation::SourceOpen, [&] {
    ctx.source.reset();
    ctx.source = ctx.disk.openText(ctx.cycle.sourceName);
  });
}

// One ask for the source name: the name, its options, the open and the
// test that the file is a program saved as text. True when the file is
// accepted and open at its first line.
bool askSourceOnce(AnalyserContext& ctx) {
  Console& console = ctx.console;
  std::string answer = askLine(console, "What is BASIC program file name? [.BAS] ");
  ctx.cycle.sourceName = takeSourceName(answer, ctx.cycle.source);
  std::string first = openSource(ctx);
  if (!isProgramText(first, ctx.cycle.source.unnumbered > 0)) {
    ctx.source.reset();
    console.beep();
    console.print("");
    console.print("File  " + ctx.cycle.sourceName + "  is not an ASCII file");
    return false;
  }
  reopenSource(ctx);
  return true;
}

}  // namespace

void askSourceProgram(AnalyserContext& ctx) {
  ctx.console.pause(1);
  showF10Hint(ctx.console);
  for (;;) {
    try {
      if (askSourceOnce(ctx)) return;
    } catch (const BackToPrompt& back) {
      if (back.prompt != Prompt::SourceName) throw;
      ctx.source.reset();
    }
  }
}

namespace {

// The same file under another spelling (another drive mapped to the same
// directory, a link) counts as the same name: writing the cross-reference
// file would overwrite the program.
bool sameAsSource(AnalyserContext& ctx) {
  const CycleState& cycle = ctx.cycle;
  if (cycle.xrefName != cycle.sourceName && !ctx.disk.sameFile(cycle.xrefName, cycle.sourceName))
    return false;
  ctx.console.beep();
  ctx.console.print("");
  ctx.console.print("BASIC program file and cross reference file must have different names");
  return true;
}

bool xrefExists(AnalyserContext& ctx) {
  try {
    return guarded(*ctx.errors, Operation::XrefExists,
                   [&] { return ctx.disk.exists(ctx.cycle.xrefName); });
  } catch (const XrefTreatedAsMissing&) {
    return false;
  }
}

// The question when the cross-reference file exists already: true when
// the user keeps the name and the file is to be replaced.
bool confirmReplacement(AnalyserContext& ctx) {
  Console& console = ctx.console;
  console.print("");
  console.print("File  " + ctx.cycle.xrefName + "  already exists on the disk and will be");
  console.print("     replaced by the cross reference file");
  console.print("");
  console.print("Do you want to select a different file name (Y/N)? ", false);
  console.showCursor(true);
  for (;;) {
    Key k = console.waitKey();
    if (k == 'N' || k == 'n' || k == 'Y' || k == 'y') {
      console.showCursor(false);
      console.print("");
      return k == 'N' || k == 'n';
    }
  }
}

// One ask for the cross-reference name: the default from the source name,
// the options, the refusal of the source name itself and the confirmation
// of an existing file. True when the name is settled.
bool askXrefOnce(AnalyserContext& ctx) {
  CycleState& cycle = ctx.cycle;
  std::string defaultName = defaultXrefName(cycle.sourceName);
  ctx.console.print("");
  std::string answer =
      ctx.console.lineInput("What will cross reference file name be? [" + defaultName + "] ");
  std::string name = answer.empty() ? std::string() : takeXrefSuffix(answer, cycle.xref);
  cycle.xrefName = name.empty() ? defaultName : completeName(capitals(name), ".REF");
  if (sameAsSource(ctx)) return false;
  if (!xrefExists(ctx)) return true;
  return confirmReplacement(ctx);
}

}  // namespace

void showF10Hint(Console& console) {
  int row = console.screen().row();
  console.printAt(25, 22, kHintText);
  console.printAt(25, 29, kEnterSymbol);
  console.locate(row == 1 ? 10 : row, 1);
}

bool isProgramText(const std::string& firstLine, bool runningNumbers) {
  if (numberAboveZero(firstLine)) return true;
  if (firstLine.compare(0, 2, "0 ") == 0) return true;
  // A line number of any value, 0 included ('0GOTO 65000'), marks a
  // program saved as text; tokenised files begin with a byte that is no
  // digit.
  size_t first = firstLine.find_first_not_of(' ');
  if (first != std::string::npos && firstLine[first] >= '0' && firstLine[first] <= '9') {
    return true;
  }
  return runningNumbers && !firstLine.empty() &&
         isBlankOrLetter(static_cast<unsigned char>(firstLine[0]));
}

void askXrefNameForProcessing(AnalyserContext& ctx) {
  for (;;) {
    try {
      if (askXrefOnce(ctx)) return;
    } catch (const BackToPrompt& back) {
      if (back.prompt != Prompt::XrefForProcess) throw;
    }
  }
}

void runSourceDialogue(AnalyserContext& ctx) {
  askSourceProgram(ctx);
  const CycleState& cycle = ctx.cycle;
  if (cycle.chosen(MenuChoice::ListSource) && cycle.actionCount == 1) handOff(ctx);
  if (!cycle.chosen(MenuChoice::Process)) {
    runXrefFileDialogue(ctx);
    return;
  }
  askXrefNameForProcessing(ctx);
  startProcessing(ctx);
}

}  // namespace korva
