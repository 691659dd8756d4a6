#pragma once
// A scripted analyser for the tests of the dialogues, the error handler,
// the hand-off and the processing start: a headless console reading keys
// from a string, an in-memory disk behind a failing wrapper, and the
// context with the real error handler and an F10 trap that returns to the
// main menu.
#include <gtest/gtest.h>

#include <string>

#include "faces/menu/analyser_context.h"
#include "faces/menu/error_handler.h"
#include "platform/terminal/console.h"
#include "platform/terminal/headless_terminal.h"
#include "testing/failing_disk.h"
#include "testing/memory_disk.h"

namespace korva::test {

struct DialogueFixture : ::testing::Test {
  DialogueFixture()
      : term(
            [this] { return pos < script.size() ? static_cast<unsigned char>(script[pos++]) : -1; },
            [](const std::string&) {}, "", "03-07-1986 10:11:12"),
        console(term),
        disk(memory),
        ctx(console, disk, options),
        handler(ctx) {
    ctx.errors = &handler;
    ctx.handOffName = "KO$VATEX.101";
    console.trap().setHandler([] { throw ReturnToMainMenu{}; });
  }

  // Freezes the selections as the dispatch does and arms the trap.
  void choose(std::initializer_list<int> keys) {
    ctx.cycle.frozen = {};
    for (int k : keys) ctx.cycle.frozen[k] = 1;
    ctx.cycle.frozen[10] = 1;
    ctx.cycle.selections = ctx.cycle.frozen;
    ctx.cycle.actionCount = static_cast<int>(keys.size());
    console.trap().arm();
  }
  void keys(const std::string& text) {
    script = text;
    pos = 0;
  }
  // The rows of the screen joined by line ends, trailing blanks removed.
  std::string screenText() {
    std::string all;
    for (int r = 1; r <= kRows; ++r) {
      std::string row = console.screen().rowText(r);
      row.erase(row.find_last_not_of(' ') + 1);
      all += row + "\n";
    }
    return all;
  }
  bool shows(const std::string& text) { return screenText().find(text) != std::string::npos; }
  std::string row(int r) {
    std::string text = console.screen().rowText(r);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }

  std::string script;
  size_t pos = 0;
  HeadlessTerminal term;
  Console console;
  MemoryDisk memory;
  FailingDisk disk;
  PlatformOptions options;
  AnalyserContext ctx;
  AnalyserErrorHandler handler;
};

}  // namespace korva::test
