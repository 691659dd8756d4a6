/*
 * Turns a cross-reference file into header values, statement items and name entries, and throws an
 * XrefFormatError at the first broken rule that reading depends on. The XrefReader constructor
 * reads record 1 and checks the section bounds, so it has to succeed before either cursor can
 * exist. Each cursor then walks its own section through the reader's file with its own one-record
 * buffer, so using one does not disturb the other.
 */
#include "formats/xref/xref_reader.h"

namespace korva {

namespace {

void checkHeader(const XrefHeader& h, long fileRecords) {
  long statementEnd = 1 + statementRecordCount(h.statementCount);
  if (h.statementCount < 0) throw XrefFormatError("the statement item count is negative");
  if (statementEnd > fileRecords)
    throw XrefFormatError("the statement section runs past the end of the file");
  if (h.nameStartWord < 1 || h.nameStartWord > kWordsPerRecord)
    throw XrefFormatError("the first word of the name section is not word 1 to 64 of its record");
  // statementEnd is at least 1 here, so this also refuses record 0 and negative start records.
  if (h.nameStartRecord <= statementEnd)
    throw XrefFormatError("the name section begins inside the header or the statement section");
  // An empty section (starting at word 1 of the record after its end
  // record) has no records of its own, so its end may lie past the end of
  // the file.
  bool empty = h.nameEndRecord == h.nameStartRecord - 1 && h.nameStartWord == 1;
  // Start 4, end 3 and word 1 in a file of three records count as empty and pass both checks.
  if (h.nameEndRecord < h.nameStartRecord && !empty)
    throw XrefFormatError("the name section ends before it begins");
  if (!empty && h.nameEndRecord > fileRecords)
    throw XrefFormatError("the name section runs past the end of the file");
}

}  // namespace

XrefReader::XrefReader(RecordFile& file) : file_(file) {
  fileRecords_ = file_.size();
  // Must come before the read: an empty file has no record 1.
  if (fileRecords_ < 1) throw XrefFormatError("the file is empty, not a cross-reference file");
  Record first{};
  file_.read(1, first);
  switch (headerKind(first)) {
    case HeaderKind::NotXref:
      throw XrefFormatError("record 1 does not begin with the cross-reference header text");
    case HeaderKind::Incomplete:
      throw XrefFormatError("the cross-reference file is incomplete");
    case HeaderKind::Complete:
      break;
  }
  header_ = parseHeader(first);
  checkHeader(header_, fileRecords_);
}

bool StatementCursor::next(StatementItem& item) {
  if (index_ >= reader_.header().statementCount) return false;
  ++index_;
  long record = statementItemRecord(index_);
  // Items are taken in order, so a record is read once for its 32 items. Item 34 is at byte 5 of
  // record 3, which makes it slot (5 - 1) / 4 + 1 = 2.
  if (record != loaded_) {
    reader_.file().read(record, record_);
    loaded_ = record;
  }
  item = getStatementItem(record_, (statementItemByte(index_) - 1) / kItemBytes + 1);
  return true;
}

NameEntryCursor::NameEntryCursor(XrefReader& reader) : reader_(reader) {
  const XrefHeader& h = reader_.header();
  next_ = WordPosition{.record = h.nameStartRecord, .word = h.nameStartWord}.linear();
  // One past word 64 of the last record. A section from word 50 of record 5 to the end of that
  // record gives 305 and 320, so 15 words; an empty section gives next_ == end_.
  end_ = WordPosition{.record = h.nameEndRecord + 1, .word = 1}.linear();
}

// Only called for words before end_, which the header check keeps inside
// the file.
int16_t NameEntryCursor::wordAt(long linear) {
  WordPosition p = WordPosition::fromLinear(linear);
  if (p.record != loaded_) {
    reader_.file().read(p.record, record_);
    loaded_ = p.record;
  }
  return getWord(record_, p.word);
}

void NameEntryCursor::readBytes(long linear, size_t bytes, std::string& out) {
  out.clear();
  // Two bytes come from each word, low byte first, so bytes must be even; next() has checked n and
  // d for that.
  for (size_t i = 0; i < bytes; i += 2) {
    auto w = static_cast<uint16_t>(wordAt(linear + static_cast<long>(i / 2)));
    out.push_back(static_cast<char>(w & 0xFF));
    out.push_back(static_cast<char>(w >> 8));
  }
}

bool NameEntryCursor::next(NameEntry& entry) {
  if (next_ >= end_) return false;
  if (end_ - next_ < kEntryOverheadWords)
    throw XrefFormatError("a name entry runs past the end of the name section");
  long type = wordAt(next_), n = wordAt(next_ + 1), d = wordAt(next_ + 2), c = wordAt(next_ + 3);
  if (n < 2 || n % 2 != 0)
    throw XrefFormatError("a name entry's name length n is not even and at least 2");
  if (d < 0 || d % 2 != 0)
    throw XrefFormatError("a name entry's dimension text length d is not even");
  if (c < 1) throw XrefFormatError("a name entry's reference count c is less than 1");
  long words = kEntryOverheadWords + n / 2 + d / 2 + c;
  // Must precede the length word and the copying, because it keeps wordAt() and the resize within
  // the section.
  if (words > end_ - next_)
    throw XrefFormatError("a name entry runs past the end of the name section");
  if (wordAt(next_ + words - 1) != words)
    throw XrefFormatError("a name entry's length word is not 4 + n/2 + d/2 + c + 1");
  entry.type = static_cast<int>(type);
  long at = next_ + 4;
  readBytes(at, static_cast<size_t>(n), entry.name);
  at += n / 2;
  readBytes(at, static_cast<size_t>(d), entry.dimension);
  at += d / 2;
  entry.references.resize(static_cast<size_t>(c));
  for (long i = 0; i < c; ++i) entry.references[static_cast<size_t>(i)] = wordAt(at + i);
  // An accepted entry has at least 5 + 1 + 0 + 1 = 7 words, so the cursor always moves on. A
  // refused entry leaves position() at its first word.
  next_ += words;
  ++index_;
  return true;
}

}  // namespace korva
