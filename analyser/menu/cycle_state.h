#pragma once
// The state of one cycle of the analyser's main menu, reset each time the
// menu is entered, and the exceptions that leave a dialogue or a run.
#include <array>
#include <string>

#include "common/xref/handoff_file.h"

namespace korva {

// Options taken from the source name's suffix (level, N, S, and a fourth
// value that stays 0) and from the cross-reference name's suffix.
struct SourceOptions {
  int level = 0;
  int n = 0;
  int s = 0;
  int fourth = 0;
};

struct XrefOptions {
  int s = 0;
  int r = 0;
  int v = 0;
  int i = 0;
};

struct CycleState {
  // By function-key number, [1..10] for F1..F10.
  std::array<int, 11> selections{};  // as toggled on the menu
  std::array<int, 11> frozen{};      // copy taken when F10 dispatches
  int actionCount = 0;
  SourceOptions source;
  XrefOptions xref;
  std::string sourceName;
  std::string xrefName;
  std::string processingTime;
  std::string processingDate;

  // Selected on the menu now.
  bool selected(MenuChoice choice) const { return selections[index(choice)] != 0; }
  // Selected when F10 dispatched (F1 no more once processing has started).
  bool chosen(MenuChoice choice) const { return frozen[index(choice)] != 0; }
  // Drops a choice from the frozen selections once it is under way, so the
  // hand-off of the cycle carries it as 0 (processing does so for F1).
  void markStarted(MenuChoice choice) { frozen[index(choice)] = 0; }

 private:
  static size_t index(MenuChoice choice) { return static_cast<size_t>(functionKeyOf(choice)); }
};

// Abandons whatever runs and enters the main menu (F10 trap, waits).
struct ReturnToMainMenu {};

// The prompts a failure can send the user back to.
enum class Prompt {
  SourceName,      // "What is BASIC program file name? [.BAS] "
  XrefForProcess,  // "What will cross reference file name be? [...] "
  XrefForReport,   // "What is cross reference file name? [.REF] "
};

struct BackToPrompt {
  Prompt prompt;
};

// Outcome of a failed open in the start-up search for the hand-off file
// name: the name is free. Thrown by the error handler, caught by the
// search (the other outcome, HandOffNextNumber, both programs share).
struct HandOffNameFree {};
// The existence check of the cross-reference file failed in a way that
// means the file is not there: processing starts silently.
struct XrefTreatedAsMissing {};

}  // namespace korva
