// The lister's run from its hand-off file to the return file: the paper
// prompt and printer check, printer failures during the report, F10, and
// the return.
#include "faces/lister/lister_app.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/devices/printer_sink.h"
#include "testing/failing_disk.h"
#include "faces/lister/lister_test_support.h"

namespace korva {
namespace {

using test::biased;
using test::buildXref;
using test::kDef;
using test::ListerHarness;

std::string handOff(const std::string& selections) {
  return "\"Quillmark Systems VKT TEMPFILE\"\r\n" + selections +
         "\r\n0,0,0,0,0,0,0,0\r\n\"\",\"PROG.REF\",\"\",\"\"\r\n\x1a";
}

std::string smallXref() {
  std::vector<test::TestItem> items;
  for (int i = 1; i <= 70; ++i) items.push_back({biased(i), kDef});
  return buildXref(items, {{5, "GOTO", "", {10}}});
}

TEST(ListerRunTest, PrintedReportAsksForPaperOnceAndChecksThePrinter) {
  ListerHarness h("x<SPACE>");
  h.disk.setFile("KO$VATEX.101", handOff("0,0,0,1,0,0,0,0,0,1"));
  h.disk.setFile("PROG.REF", smallXref());
  runListerWork(h.run);
  EXPECT_EQ(h.printer.output().substr(0, 22), "  BASIC Program file: ")
      << "the check opens the printer and prints nothing";
  EXPECT_EQ(h.row(2).substr(0, 35), "Position paper in printer & ready p");
  EXPECT_FALSE(h.run.paperPromptFlag);
}

TEST(ListerRunTest, PrinterCheckFailureGivesThePrinterPromptAndRepeatsTheCheck) {
  ListerHarness h("<SPACE><SPACE>");
  h.printer.failNextOpens(1, 24);
  h.disk.setFile("KO$VATEX.101", handOff("0,0,0,1,0,0,0,0,0,1"));
  h.disk.setFile("PROG.REF", smallXref());
  runListerWork(h.run);
  EXPECT_EQ(h.printer.output().substr(0, 22), "  BASIC Program file: ");
  EXPECT_EQ(h.printer.opens(), 2) << "the repeated check and the report";
  EXPECT_EQ(h.row(4).substr(0, 18), "Printer not ready.");
}

TEST(ListerRunTest, ScreenOnlyHasNoPaperPromptAndNoConfirmation) {
  ListerHarness h("<SPACE><SPACE><SPACE><SPACE>");
  h.disk.setFile("KO$VATEX.101", handOff("0,0,1,0,0,0,0,0,0,1"));
  h.disk.setFile("PROG.REF", smallXref());
  runListerWork(h.run);
  prepareReturn(h.run);
  EXPECT_EQ(h.printer.output(), "");
  EXPECT_EQ(h.printer.opens(), 0);
  EXPECT_EQ(h.disk.file("KO$VATEX.101"), "\"Quillmark Systems VKT TEMPFILE\"\r\n\x1a");
}

class PrinterFailure : public testing::Test {
 protected:
  std::string printedWith(const std::string& script, int failAfterWrites) {
    ListerHarness h(script);
    h.run.settings.printerReport = 1;
    h.run.paperPromptFlag = false;
    h.useXref(smallXref());
    FailingPrinter printer(h.printer, failAfterWrites);
    ListerRun run(h.console, h.disk, printer, h.errors);
    run.settings = h.run.settings;
    run.paperPromptFlag = false;
    try {
      runXrefReport(run);
    } catch (const ReturnToAnalyser&) {
      returned_ = true;
    }
    messageRow_ = h.row(2);
    return h.printer.output();
  }

  // Fails two writes with 27 once `after` writes have printed (never when
  // `after` is negative).
  class FailingPrinter : public Printer {
   public:
    FailingPrinter(MemoryPrinter& inner, int after) : inner_(inner), after_(after) {}
    void open() override { inner_.open(); }
    void write(std::string_view bytes) override {
      if (after_ >= 0 && inner_.writes() == after_ && failures_ < 2) {
        ++failures_;
        throw BasicError(err::kOutOfPaper);
      }
      inner_.write(bytes);
    }
    void writeLine(std::string_view text) override { inner_.writeLine(text); }
    void close() override { inner_.close(); }
    void discard() override { inner_.discard(); }
    bool isOpen() const override { return inner_.isOpen(); }

   private:
    MemoryPrinter& inner_;
    int after_;
    int failures_ = 0;
  };

  bool returned_ = false;
  std::string messageRow_;
};

TEST_F(PrinterFailure, FailedLineIsPrintedAgainInFull) {
  std::string clean = printedWith("", -1);
  std::string recovered = printedWith("<SPACE><SPACE>", 10);
  EXPECT_FALSE(returned_);
  EXPECT_EQ(recovered, clean);
  EXPECT_EQ(messageRow_.substr(0, 18), "Printer not ready.");
}

TEST_F(PrinterFailure, F10DuringThePromptReturnsWithoutPrintingTheLine) {
  std::string clean = printedWith("", -1);
  std::string cut = printedWith("<F10><SPACE>", 10);
  EXPECT_TRUE(returned_);
  size_t at = 0;
  for (int i = 0; i < 10; ++i) at = clean.find("\r\n", at) + 2;
  EXPECT_EQ(cut, clean.substr(0, at));
}

TEST(ListerReturn, ConfirmsPrintingWhenThePrinterWasUsedThenWritesTheReturnFile) {
  ListerHarness h("<F10>x<SPACE>");
  h.run.settingsRead = true;
  h.run.settings.listing = 1;
  h.run.handOffName = "KO$VATEX.103";
  prepareReturn(h.run);
  EXPECT_EQ(h.row(25).substr(0, 79),
            "           To Continue Press Space Bar **AFTER** Printing is Complete          ");
  EXPECT_EQ(h.disk.file("KO$VATEX.103"), "\"Quillmark Systems VKT TEMPFILE\"\r\n\x1a");
  EXPECT_FALSE(h.console.trap().armed());
}

TEST(ListerReturn, F10DuringThePaperPromptStillAsksForTheConfirmation) {
  ListerHarness h("<F10><SPACE>");
  h.disk.setFile("KO$VATEX.101", handOff("0,0,0,1,0,0,0,0,0,1"));
  h.disk.setFile("PROG.REF", smallXref());
  EXPECT_THROW(runListerWork(h.run), ReturnToAnalyser);
  prepareReturn(h.run);
  EXPECT_EQ(h.printer.output(), "");
  EXPECT_EQ(h.row(25).substr(11, 20), "To Continue Press Sp");
  EXPECT_TRUE(h.disk.hasFile("KO$VATEX.101"));
}

// F10 before the search has found the hand-off file: the return file goes
// only under a name that is free; a file of that name whose content the
// search could not read may be somebody else's and stays as it is.
TEST(ListerReturn, LeavingBeforeTheHandOffIsFoundTouchesNoOtherFile) {
  struct Case {
    const char* what;
    bool present;  // KO$VATEX.101 exists, with other text
    DiskOperation failing;
    int error;
    bool returnFileWritten;
  };
  const Case cases[] = {
      {"missing file, disk prompt", false, DiskOperation::OpenText, err::kFileNotFound, true},
      {"drive not ready at the open", true, DiskOperation::OpenText, err::kDiskNotReady, false},
      {"drive not ready at the first read", true, DiskOperation::ReadLine, err::kDiskNotReady,
       false},
  };
  for (const Case& c : cases) {
    ListerHarness h("<F10><SPACE>");
    if (c.present) h.disk.setFile("KO$VATEX.101", "somebody's notes\r\n");
    FailingDisk disk(h.disk);
    disk.addRule({.operation = c.failing, .error = c.error});
    ListerRun run(h.console, disk, h.printer, h.errors);
    EXPECT_THROW(runListerWork(run), ReturnToAnalyser) << c.what;
    prepareReturn(run);
    if (c.returnFileWritten) {
      EXPECT_EQ(h.disk.file("KO$VATEX.101"), "\"Quillmark Systems VKT TEMPFILE\"\r\n\x1a")
          << c.what;
    } else {
      EXPECT_EQ(h.disk.file("KO$VATEX.101"), "somebody's notes\r\n") << c.what;
    }
  }
}

TEST(ListerReturn, ReturnFileOnANotReadyDiskIsRetriedAfterTheSpaceBar) {
  ListerHarness h("<SPACE>");
  h.disk.setDriveReady(0, false);
  // The drive stays not ready: the script runs out at the second prompt.
  EXPECT_THROW(prepareReturn(h.run), ScriptExhausted);
  EXPECT_EQ(h.row(2).substr(0, 15), "Disk not ready.");
}

// A printer that takes nothing (a full disk): the report is collected,
// the close at the return fails and gives the printer prompt. F10 there
// leaves as at every other prompt; the return goes on with the
// confirmation and the return file, and the prompt does not come back.
TEST(ListerReturn, F10AtThePrinterPromptOfAFailingCloseLeaves) {
  if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full on this machine";
  struct Case {
    const char* what;
    const char* keys;  // paper prompt, then the printer prompt(s)
  };
  const Case cases[] = {
      {"F10 then the space bar", "<SPACE><F10><SPACE><SPACE>"},
      {"space bar, then F10 at the repeated prompt", "<SPACE><SPACE><F10><SPACE><SPACE>"},
  };
  for (const Case& c : cases) {
    ListerHarness h(c.keys);
    h.disk.setFile("KO$VATEX.101", handOff("0,0,0,1,0,0,0,0,0,1"));
    h.disk.setFile("PROG.REF", smallXref());
    PrinterSink full("/dev/full");
    ListerRun run(h.console, h.disk, full, h.errors);
    run.handOffName = "KO$VATEX.101";
    runListerWork(run);
    prepareReturn(run);
    EXPECT_EQ(h.row(25).substr(11, 20), "To Continue Press Sp") << c.what;
    EXPECT_EQ(h.disk.file("KO$VATEX.101"), "\"Quillmark Systems VKT TEMPFILE\"\r\n\x1a") << c.what;
    EXPECT_FALSE(full.isOpen()) << c.what;
    EXPECT_FALSE(h.console.trap().armed()) << c.what;
  }
}

// Left with F10 at the prompt of a failing write: the close at the return
// tries once more without asking again.
TEST(ListerReturn, AfterF10AtAPrinterPromptTheCloseDoesNotAskAgain) {
  if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full on this machine";
  ListerHarness h("<SPACE>");
  PrinterSink full("/dev/full");
  ListerRun run(h.console, h.disk, full, h.errors);
  run.handOffName = "KO$VATEX.101";
  run.abandoned = true;
  full.writeLine("A LINE THAT NEVER GETS OUT");
  prepareReturn(run);
  for (int r = 1; r <= 24; ++r) EXPECT_NE(h.row(r).substr(0, 18), "Printer not ready.") << r;
  EXPECT_FALSE(full.isOpen());
  EXPECT_TRUE(h.disk.hasFile("KO$VATEX.101"));
}

}  // namespace
}  // namespace korva
