/*
 * Turns the cross reference file into the report on the screen, the printer or both. Records pass
 * through two wrappers, the outer one checking the F10 trap and the inner one adding the error
 * recovery. The file is validated through them before a page is laid out; then the reader feeds
 * the sections to the pages, which reach the console, the pager and the printer's recovery through
 * the screen adapter. Damage found at either stage ends in the same give-up message.
 */
#include "faces/lister/xref_report.h"

#include <memory>

#include "platform/devices/device_messages.h"
#include "platform/devices/dos_name.h"
#include "platform/devices/guard.h"
#include "formats/xref/xref_validator.h"
#include "faces/lister/paper_prompt.h"
#include "faces/lister/screen_pager.h"

namespace korva {

namespace {

// Every record read is a boundary for the F10 trap.
class TrapCheckingRecordFile : public RecordFile {
 public:
  TrapCheckingRecordFile(RecordFile& file, Console& console) : file_(file), console_(console) {}
  void read(long record, Record& out) override {
    console_.checkTrap();
    file_.read(record, out);
  }
  void write(long record, const Record& in) override { file_.write(record, in); }
  void sync() override { file_.sync(); }
  long size() override { return file_.size(); }
  void close() override { file_.close(); }

 private:
  RecordFile& file_;
  Console& console_;
};

constexpr const char* kLastPrompt =
    "                         Press Space Bar to Continue                           ";

// The report's screen: the lister's console, its pager and its error
// recovery for the printer.
class ListerReportScreen : public ReportScreen {
 public:
  explicit ListerReportScreen(ListerRun& run) : run_(run) {}
  void print(std::string_view text, bool lineEnd) override { run_.console.print(text, lineEnd); }
  void checkTrap() override { run_.console.checkTrap(); }
  void pageFull() override {
    runScreenPager(run_.console, run_.continuousMode);
    // The cursor goes to the line above the status row, also when the pager returned without a
    // pause.
    run_.console.locate(kStatusRow - 1, 1);
  }
  void lastPage() override {
    run_.console.printAt(kStatusRow, 1, kLastPrompt);
    run_.console.waitForSpace();
  }
  void guardPrinter(const std::function<void()>& operation) override {
    guarded(run_.errors, Operation::Other, operation);
  }

 private:
  ListerRun& run_;
};

ReportOmissions omissionsOf(const ListerSettings& s) {
  return {.statements = s.omitStatements > 0,
          .reservedWords = s.omitReservedWords > 0,
          .variables = s.omitVariables > 0,
          .ioItems = s.omitIoItems > 0};
}

// Relies on giveUp not returning: after a failed validation the caller has no return of its own
// before it builds the reader.
[[noreturn]] void refuseDamagedFile(ListerRun& run, const std::string& fault) {
  run.errors.giveUp(
      {"Cross reference file  " + run.settings.xrefName + "  cannot be reported:", fault + "."});
}

}  // namespace

void runXrefReport(ListerRun& run) {
  const ListerSettings& s = run.settings;
  // Opening test: the file is there (and the disk with it).
  guarded(run.errors, Operation::XrefOpenTest, [&] { run.disk.openText(s.xrefName); });
  std::unique_ptr<RecordFile> file = guarded(
      run.errors, Operation::Other, [&] { return run.disk.openRecordsForReading(s.xrefName); });
  run.console.showStatus(kF10ReturnHint);
  GuardedRecordFile guardedFile(*file, run.errors);
  // The trap check sits outside the guard: it runs once per record asked for, retries happen below
  // it, and leaving by F10 does not pass through the record's error recovery.
  TrapCheckingRecordFile checked(guardedFile, run.console);
  XrefValidation validation = validateXrefFile(checked);
  if (!validation.valid) refuseDamagedFile(run, validation.fault);
  try {
    XrefReader reader(checked);
    // Asked only once the file is validated and its reader built, so a file refused before that
    // never makes the user position paper.
    if (s.printerReport != 0 && run.paperPromptFlag) paperPrompt(run);
    ListerReportScreen screen(run);
    ReportPages pages(screen, run.printer, headingFromHeader(reader.header()), s.screenReport == 1,
                      s.printerReport == 1);
    pages.openDevices();
    if (s.screenReport == 1) run.console.clear();
    produceReportSections(reader, pages, omissionsOf(s));
  } catch (const XrefFormatError& e) {
    refuseDamagedFile(run, e.what());
  }
}

}  // namespace korva
