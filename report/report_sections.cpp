/*
 * Feeds the entries of a cross-reference file to the report pages, one section after another. Each
 * section opens its own cursor on the shared reader, turns what it reads into lines, and hands
 * each line to the pages as a callback that renders it per device. The pages must already be open.
 */
#include "report/report_sections.h"

#include "platform/devices/dos_name.h"
#include "formats/xref/display_name.h"
#include "report/category_section.h"
#include "report/statement_section.h"

namespace korva {

namespace {

void statementSection(XrefReader& reader, ReportPages& pages) {
  pages.startSection(ReportSection::Statements);
  StatementLines lines([&](const StatementLine& line) {
    pages.bodyLine([&](bool afterBreak) { return renderStatementLine(line, afterBreak); });
  });
  StatementCursor items(reader);
  for (StatementItem item; items.next(item);) lines.take(item);
  // The last group may still be pending, and it must be printed before endSection fills the page.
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

// Walks the name entries and keeps those whose type belongs to the section, so each category
// section makes its own pass.
void categorySection(XrefReader& reader, ReportPages& pages, ReportSection section) {
  pages.startSection(section);
  // The last name that was not empty, kept so that a further line of the same entry can still be
  // rendered with it after a page break.
  std::string lastName;
  NameEntryCursor entries(reader);
  for (NameEntry entry; entries.next(entry);) {
    // The input/output section takes only the leading run of its type and stops at the first other
    // entry; the other sections skip foreign entries and read on.
    if (section == ReportSection::IoItems && entry.type != kTypeIoItem) break;
    if (!belongsTo(section, entry.type)) continue;
    layoutNameLines(displayName(entry), entry.references, [&](const NameLine& line) {
      if (!line.name.empty()) lastName = line.name;
      pages.bodyLine([&](bool afterBreak) { return renderNameLine(line, lastName, afterBreak); });
    });
  }
  pages.endSection();
}

// Gives 0 when there are no name entries.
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

void produceReportSections(XrefReader& reader, ReportPages& pages, const ReportOmissions& omit) {
  if (!omit.statements) statementSection(reader, pages);
  int firstType = firstEntryType(reader);
  if (!omit.reservedWords) categorySection(reader, pages, ReportSection::ReservedWords);
  if (!omit.variables) categorySection(reader, pages, ReportSection::Variables);
  // Needs an input/output item as the very first name entry; otherwise the section gets no heading
  // either.
  if (!omit.ioItems && firstType == kTypeIoItem)
    categorySection(reader, pages, ReportSection::IoItems);
}

}  // namespace korva
