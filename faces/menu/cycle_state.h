#pragma once
// The state of one cycle of the analyser's main menu, reset each time the
// menu is entered, and the exceptions that leave a dialogue or a run.
#include <array>
#include <string>

#include "formats/xref/handoff_file.h"

namespace korva {

// Options taken from the suffix of a typed name ("PROG/N/S"). Each option
// letter is kept as its position in the suffix, 0 when it is absent.
struct SourceOptions {
  int level = 0;       // the reserved-word level 1..3; 0 before a name was asked for
  int unnumbered = 0;  // N: lines without numbers continue the one before; the
                       // listing numbers its lines
  int asStored = 0;    // S: the listing prints each line unchanged
  int reserved = 0;    // the hand-off file's fourth value, always 0
};

// The options of the cross-reference name: each leaves a section of the
// report out (S statements, R reserved words, V variables, I input/output
// items).
struct XrefOptions {
  int omitStatements = 0;
  int omitReservedWords = 0;
  int omitVariables = 0;
  int omitIoItems = 0;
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
