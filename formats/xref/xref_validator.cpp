/*
 * Checks a whole cross-reference file against the format and reports the first broken rule as
 * text. findFault() builds an XrefReader first, which settles the header kind and section bounds,
 * and then checks the header fields, the blanks after the last item, the filler words, the
 * statement items and the name entries in that order. A check returns a Fault, or nothing when its
 * part is in order. Rules that the reader enforces arrive as XrefFormatError and end in the same
 * result.
 */
#include "formats/xref/xref_validator.h"

#include <cctype>
#include <optional>

#include "formats/xref/xref_facts.h"
#include "formats/xref/xref_layout.h"
#include "formats/xref/xref_reader.h"

namespace korva {

namespace {

// Statement numbers are stored with a bias in signed 16 bits, so comparing stored values compares
// the numbers themselves.
constexpr int16_t kLowestStatement = biased(0);
constexpr int16_t kHighestStatement = biased(kMaxStatementNumber);

using Fault = std::optional<std::string>;

bool isStatement(int16_t v) {
  return v >= kLowestStatement && v <= kHighestStatement;
}

// "NN-NN-NNNN" or "NN:NN:NN": digits with the separator at the given places.
bool hasForm(const std::string& text, char separator, size_t first, size_t second) {
  // Only digits and separators are tested, not ranges, so 99-99-9999 passes.
  for (size_t i = 0; i < text.size(); ++i) {
    bool sep = i == first || i == second;
    if (sep ? text[i] != separator : !std::isdigit(static_cast<unsigned char>(text[i])))
      return false;
  }
  return true;
}

Fault checkHeaderFields(const Record& first, const XrefHeader& h) {
  if (!hasForm(h.date, '-', 2, 5)) return "the header's date is not MM-DD-YYYY";
  if (!hasForm(h.time, ':', 2, 5)) return "the header's time is not HH:MM:SS";
  for (int b = kHeaderBlanksByte; b <= kRecordSize; ++b)
    if (first[b - 1] != ' ') return "bytes 73 to 128 of the header are not blank";
  long statementEnd = 1 + statementRecordCount(h.statementCount);
  // A statement section ending at record 2 and a name section starting at record 5 leave records 3
  // and 4 between them, the least allowed.
  if (h.nameStartRecord - statementEnd - 1 < 2)
    return "fewer than two records lie between the statement section and the name section";
  return std::nullopt;
}

Fault checkFiller(RecordFile& file, const XrefHeader& h) {
  // This also keeps an empty section, which starts at word 1, from being read: its start record
  // may lie past the end of the file.
  if (h.nameStartWord == 1) return std::nullopt;
  Record r{};
  file.read(h.nameStartRecord, r);
  // With a start at word 50, words 1 to 49 must hold 49 down to 1.
  for (int j = 1; j < h.nameStartWord; ++j)
    if (getWord(r, j) != h.nameStartWord - j)
      return "the filler words before the first name entry do not count down to 1";
  return std::nullopt;
}

Fault checkLastStatementRecord(RecordFile& file, const XrefHeader& h) {
  long s = h.statementCount;
  // No items means no record to look at, and a multiple of 32 fills its last record to the end.
  if (s == 0 || s % kItemsPerRecord == 0) return std::nullopt;
  Record r{};
  file.read(statementItemRecord(s), r);
  // b counts from 0 here: three items take bytes 0 to 11, so the blanks must run from 12 to 127.
  for (int b = kItemBytes * static_cast<int>(s % kItemsPerRecord); b < kRecordSize; ++b)
    if (r[static_cast<size_t>(b)] != ' ')
      return "the last statement record is not blank after its last item";
  return std::nullopt;
}

Fault checkStatementItems(XrefReader& reader) {
  StatementCursor items(reader);
  std::optional<StatementItem> previous;
  for (StatementItem it; items.next(it);) {
    if (!isStatement(it.target) && !it.isInvalidTarget())
      return "a statement item's target is not a statement number";
    if (!isStatement(it.source) && !it.isDefinition())
      return "a statement item's source is not a statement number";
    // Equal pairs may repeat. The definition marker is lower than any statement number, so a
    // definition comes first among the items of its target.
    if (previous && (previous->target > it.target ||
                     (previous->target == it.target && previous->source > it.source)))
      return "the statement items are not in ascending (target, source) order";
    previous = it;
  }
  return std::nullopt;
}

Fault checkEntry(const NameEntry& e, const std::optional<std::string>& previousName) {
  if (e.type < kTypeInteger || e.type > kTypeIoItem)
    return "a name entry's type code is not 1 to 6";
  bool io = e.name.size() >= 2 && e.name[0] == ' ' && e.name[1] == ' ';
  if (io != (e.type == kTypeIoItem))
    return "type code 6 is not given exactly to the names that begin with two blanks";
  for (int16_t ref : e.references)
    if (!isStatement(ref)) return "a name entry's reference is not a statement number";
  // The >= also refuses a name that occurs twice.
  if (previousName && compareNames(*previousName, e.name) >= 0)
    return "the name entries are not in strictly ascending name order";
  return std::nullopt;
}

Fault checkNameEntries(XrefReader& reader) {
  NameEntryCursor entries(reader);
  std::optional<std::string> previous;
  for (NameEntry e; entries.next(e);) {
    if (Fault f = checkEntry(e, previous)) return f;
    // A copy is needed because the next call overwrites e.
    previous = e.name;
  }
  return std::nullopt;
}

Fault findFault(RecordFile& file) {
  // Has to come first, since the checks below read records directly and rely on the bounds the
  // constructor enforces.
  XrefReader reader(file);  // the header's own rules and section bounds
  Record first{};
  file.read(1, first);
  const XrefHeader& h = reader.header();
  if (Fault f = checkHeaderFields(first, h)) return f;
  if (Fault f = checkLastStatementRecord(file, h)) return f;
  if (Fault f = checkFiller(file, h)) return f;
  if (Fault f = checkStatementItems(reader)) return f;
  return checkNameEntries(reader);
}

}  // namespace

XrefValidation validateXrefFile(RecordFile& file) {
  // Only XrefFormatError becomes a result; an exception of another type passes through to the
  // caller.
  try {
    if (Fault f = findFault(file)) return {.valid = false, .fault = *f};
  } catch (const XrefFormatError& e) {
    return {.valid = false, .fault = e.what()};
  }
  return {.valid = true};
}

}  // namespace korva
