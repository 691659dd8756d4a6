#pragma once
// A forward reader of a complete cross-reference file, for the lister's
// report: the header values, the statement items one by one, the name
// entries one by one. It holds one 128-byte record at a time and one entry
// (an entry has at most 32767 words), so memory does not grow with the file.
//
// Every read is checked against the file's size and the header's section
// bounds first: a damaged or hostile file gives an XrefFormatError naming
// the rule it breaks, never a read outside the file, a crash or a hang.
// The checks here are those that reading needs; the validator checks the
// remaining rules of the format (order, filler, type codes).
//
//   XrefReader reader(file);                 // throws XrefFormatError
//   StatementCursor items(reader);
//   for (StatementItem it; items.next(it);) ...
//   NameEntryCursor entries(reader);
//   for (NameEntry e; entries.next(e);) ...  // throws XrefFormatError
#include <stdexcept>
#include <string>

#include "platform/devices/disk.h"
#include "formats/xref/xref_layout.h"

namespace korva {

// The file breaks a rule of the format; what() says which.
class XrefFormatError : public std::runtime_error {
 public:
  explicit XrefFormatError(const std::string& rule) : std::runtime_error(rule) {}
};

class XrefReader {
 public:
  // Reads record 1 and the file's size. Throws XrefFormatError when the
  // file is not a cross-reference file, is incomplete, or its header puts
  // a section outside the file (a negative statement count, a first name
  // word outside 1..64, the name section's first or last record past the
  // end, the name section ending before it begins).
  explicit XrefReader(RecordFile& file);

  const XrefHeader& header() const { return header_; }
  // Records in the file, as RecordFile::size() gave them at the start.
  long fileRecords() const { return fileRecords_; }
  RecordFile& file() { return file_; }

 private:
  RecordFile& file_;
  XrefHeader header_;
  long fileRecords_ = 0;
};

// The statement items, from record 2 on, 32 to a record, S of them.
class StatementCursor {
 public:
  explicit StatementCursor(XrefReader& reader) : reader_(reader) {}
  // The next item; false after the S-th.
  bool next(StatementItem& item);
  // Items delivered so far.
  long index() const { return index_; }

 private:
  XrefReader& reader_;
  Record record_{};
  long loaded_ = 0;  // record number in record_, 0 when none
  long index_ = 0;
};

// The name entries from the name section's first word on, joined across
// record boundaries; stops when the next entry would begin in a record
// after the section's last record.
class NameEntryCursor {
 public:
  explicit NameEntryCursor(XrefReader& reader);
  // The next entry (its references replace those in `entry`); false after
  // the last. Throws XrefFormatError when the entry breaks the format or
  // runs past the end of the name section (word 64 of its last record).
  bool next(NameEntry& entry);
  // Where the next entry begins.
  WordPosition position() const { return WordPosition::fromLinear(next_); }
  // Entries delivered so far.
  long index() const { return index_; }

 private:
  int16_t wordAt(long linear);
  void readBytes(long linear, size_t bytes, std::string& out);

  XrefReader& reader_;
  Record record_{};
  long loaded_ = 0;
  long next_ = 0;  // linear word index of the next entry
  long end_ = 0;   // linear word index one past the name section
  long index_ = 0;
};

}  // namespace korva
