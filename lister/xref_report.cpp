/*
 * Runs the cross-reference report from opening the file to the last section. The file is opened as
 * text for a test, reopened as records, wrapped for error handling and trap checks, and validated
 * before a reader and pages exist. Each section then pulls items from a cursor over the shared
 * reader and hands its lines to the shared pages. The sections the settings omit are skipped, and
 * a format fault met on the way ends the run with the same message as a failed validation.
 */
#include "lister/xref_report.h"

#include <memory>

#include "common/devices/device_messages.h"
#include "common/devices/dos_name.h"
#include "common/devices/guard.h"
#include "common/xref/xref_validator.h"
#include "lister/category_section.h"
#include "lister/paper_prompt.h"
#include "lister/statement_section.h"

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

void statementSection(XrefReader& reader, ReportPages& pages) {
  pages.startSection(ReportSection::Statements);
  StatementLines lines([&](const StatementLine& line) {
    // The page is handed a renderer, not finished text, because only bodyLine() knows whether a
    // page break falls just before the line, and the text depends on that.
    pages.bodyLine([&](bool afterBreak) { return renderStatementLine(line, afterBreak); });
  });
  StatementCursor items(reader);
  for (StatementItem item; items.next(item);) lines.take(item);
  // Must come before endSection(), so that a line still held back is put out inside this section.
  lines.finish();
  pages.endSection();
}

bool belongsTo(ReportSection section, int type) {
  switch (section) {
    case ReportSection::ReservedWords:
      return type == kTypeReservedWord;
    case ReportSection::Variables:
      return type >= kTypeInteger && type <= kTypeString;
    case ReportSection::IoItems:
      return type == kTypeIoItem;
    case ReportSection::Statements:
      return false;
  }
  return false;
}

void categorySection(XrefReader& reader, ReportPages& pages, ReportSection section) {
  pages.startSection(section);
  std::string lastName;
  NameEntryCursor entries(reader);
  for (NameEntry entry; entries.next(entry);) {
    // Stops at the first entry of another type, so this section lists just the input/output
    // entries at the head of the file. The other sections run through the whole file and skip what
    // is not theirs.
    if (section == ReportSection::IoItems && entry.type != kTypeIoItem) break;
    if (!belongsTo(section, entry.type)) continue;
    layoutNameLines(displayName(entry), entry.references, [&](const NameLine& line) {
      // Continuation lines have an empty name; keeping the last one seen lets renderNameLine()
      // have it for a continuation that follows a page break.
      if (!line.name.empty()) lastName = line.name;
      pages.bodyLine([&](bool afterBreak) { return renderNameLine(line, lastName, afterBreak); });
    });
  }
  pages.endSection();
}

[[noreturn]] void refuseDamagedFile(ListerRun& run, const std::string& fault) {
  run.errors.giveUp(
      {"Cross reference file  " + run.settings.xrefName + "  cannot be reported:", fault + "."});
}

int firstEntryType(XrefReader& reader) {
  NameEntryCursor entries(reader);
  NameEntry entry;
  return entries.next(entry) ? entry.type : 0;
}

}  // namespace

PageHeading headingFromHeader(const XrefHeader& header) {
  PageHeading h;
  h.name = withoutDrive(trimmedSourceName(header));
  h.date = header.date;
  h.time = header.time;
  return h;
}

void produceReportSections(XrefReader& reader, ReportPages& pages, const ListerSettings& settings) {
  if (settings.omitStatements <= 0) statementSection(reader, pages);
  int firstType = firstEntryType(reader);
  if (settings.omitReservedWords <= 0) categorySection(reader, pages, ReportSection::ReservedWords);
  if (settings.omitVariables <= 0) categorySection(reader, pages, ReportSection::Variables);
  // With another type in front, categorySection() would stop at once and leave a started section
  // without lines, hence the test of the first entry.
  if (settings.omitIoItems <= 0 && firstType == kTypeIoItem)
    categorySection(reader, pages, ReportSection::IoItems);
}

void runXrefReport(ListerRun& run) {
  const ListerSettings& s = run.settings;
  // Opening test: the file is there (and the disk with it).
  guarded(run.errors, Operation::XrefOpenTest, [&] { run.disk.openText(s.xrefName); });
  std::unique_ptr<RecordFile> file = guarded(
      run.errors, Operation::Other, [&] { return run.disk.openRecordsForReading(s.xrefName); });
  run.console.showStatus(kF10ReturnHint);
  GuardedRecordFile guardedFile(*file, run.errors);
  // The trap check sits outside the guard, so it runs before a guarded read starts and not within
  // it.
  TrapCheckingRecordFile checked(guardedFile, run.console);
  XrefValidation validation = validateXrefFile(checked);
  if (!validation.valid) refuseDamagedFile(run, validation.fault);
  try {
    XrefReader reader(checked);
    if (s.printerReport != 0 && run.paperPromptFlag) paperPrompt(run);
    ReportPages pages(run, headingFromHeader(reader.header()));
    pages.openDevices();
    if (s.screenReport == 1) run.console.clear();
    produceReportSections(reader, pages, s);
  } catch (const XrefFormatError& e) {
    refuseDamagedFile(run, e.what());
  }
}

}  // namespace korva
