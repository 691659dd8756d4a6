#pragma once
// For tests: builds the bytes of a cross-reference file from statement
// items and name entries, laid out as the writer lays them out (two blank
// records between the sections, the name section ending at word 64 of its
// last record, filler words before the first entry).
#include <string>
#include <vector>

#include "formats/xref/xref_layout.h"

namespace korva::testing {

struct XrefContent {
  std::vector<StatementItem> items;
  std::vector<NameEntry> entries;
  std::string date = "03-07-1986";
  std::string time = "10:11:12";
  std::string sourceName = "PROG.BAS";
};

inline void setRecord(std::string& bytes, long record, const Record& r) {
  size_t at = static_cast<size_t>((record - 1) * kRecordSize);
  if (bytes.size() < at + kRecordSize) bytes.resize(at + kRecordSize, ' ');
  bytes.replace(at, kRecordSize, reinterpret_cast<const char*>(r.data()), kRecordSize);
}

inline Record getRecord(const std::string& bytes, long record) {
  Record r{};
  size_t at = static_cast<size_t>((record - 1) * kRecordSize);
  for (size_t i = 0; i < kRecordSize && at + i < bytes.size(); ++i)
    r[i] = static_cast<uint8_t>(bytes[at + i]);
  return r;
}

// The header the file would carry.
inline XrefHeader layoutHeader(const XrefContent& c) {
  XrefHeader h;
  h.date = c.date;
  h.time = c.time;
  h.sourceName = c.sourceName;
  h.statementCount = static_cast<long>(c.items.size());
  long words = 0;
  for (const NameEntry& e : c.entries) words += e.lengthWords();
  long first = 4 + statementRecordCount(h.statementCount);
  long records = (words + kWordsPerRecord - 1) / kWordsPerRecord;
  h.nameStartRecord = first;
  h.nameEndRecord = first + records - 1;
  h.nameStartWord = static_cast<int>(records * kWordsPerRecord - words) + 1;
  return h;
}

inline std::string buildXrefFile(const XrefContent& c) {
  XrefHeader h = layoutHeader(c);
  std::string bytes;
  setRecord(bytes, 1, formatCompleteHeader(h));
  for (long i = 1; i <= h.statementCount; ++i) {
    long record = statementItemRecord(i);
    Record r = i % kItemsPerRecord == 1 ? blankRecord() : getRecord(bytes, record);
    putStatementItem(r, (statementItemByte(i) - 1) / kItemBytes + 1,
                     c.items[static_cast<size_t>(i - 1)]);
    setRecord(bytes, record, r);
  }
  bytes.resize(static_cast<size_t>(h.nameEndRecord * kRecordSize), ' ');
  std::string section;
  for (int j = 1; j < h.nameStartWord; ++j)
    appendInt16(section, static_cast<int16_t>(h.nameStartWord - j));
  for (const NameEntry& e : c.entries) section += encodeNameEntry(e);
  if (!section.empty())
    bytes.replace(static_cast<size_t>((h.nameStartRecord - 1) * kRecordSize), section.size(),
                  section);
  return bytes;
}

}  // namespace korva::testing
