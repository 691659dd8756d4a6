/*
 * Converts headers and name entries between structs and the bytes of the cross-reference file.
 * Header fields sit at fixed 1-based byte positions in a record that starts out blank; name
 * entries vary in length and carry their sizes in front and their total in the last word. Entry
 * bytes have to pass nameEntryFault before decodeNameEntry, which does no checks of its own.
 */
#include "formats/xref/xref_layout.h"

#include <algorithm>
#include <cstring>

#include "formats/xref/xref_constants.h"

namespace korva {

Record blankRecord() {
  Record r;
  r.fill(' ');
  return r;
}

namespace {

// Places text at a 1-based byte position, blank-padded or cut to width.
void putText(Record& record, int byte, std::string_view text, int width) {
  for (int i = 0; i < width; ++i) {
    record[byte - 1 + i] =
        i < static_cast<int>(text.size()) ? static_cast<uint8_t>(text[i]) : uint8_t{' '};
  }
}

std::string getText(const Record& record, int byte, int width) {
  return std::string(reinterpret_cast<const char*>(record.data()) + byte - 1, width);
}

void putHeaderText(Record& record) {
  putText(record, 1, kXrefHeaderText, kHeaderTextLength);
}

}  // namespace

Record formatIncompleteHeader() {
  Record r = blankRecord();
  putHeaderText(r);
  // headerKind looks for these two letters where the date goes, so a complete header's date must
  // not begin with them.
  putText(r, kDateByte, "XX", 2);
  return r;
}

Record formatCompleteHeader(const XrefHeader& header) {
  Record r = blankRecord();
  putHeaderText(r);
  putText(r, kDateByte, header.date, kDateLength);
  putText(r, kTimeByte, header.time, kTimeLength);
  putText(r, kSourceNameByte, header.sourceName, kSourceNameLength);
  putInt16At(r, kReservedByte, header.reserved);
  // The casts keep only 16 bits: a count of 32768 would be read back as -32768, so values have to
  // stay within kMaxFileWord.
  putInt16At(r, kStatementCountByte, static_cast<int16_t>(header.statementCount));
  putInt16At(r, kNameStartRecordByte, static_cast<int16_t>(header.nameStartRecord));
  putInt16At(r, kNameStartWordByte, static_cast<int16_t>(header.nameStartWord));
  putInt16At(r, kNameEndRecordByte, static_cast<int16_t>(header.nameEndRecord));
  return r;
}

HeaderKind headerKind(const Record& record) {
  // The constant is exactly 30 bytes long with its trailing blank, so the full field can be
  // compared without trimming.
  if (getText(record, 1, kHeaderTextLength) != kXrefHeaderText) return HeaderKind::NotXref;
  if (record[kDateByte - 1] == 'X' && record[kDateByte] == 'X') return HeaderKind::Incomplete;
  return HeaderKind::Complete;
}

XrefHeader parseHeader(const Record& record) {
  XrefHeader h;
  h.date = getText(record, kDateByte, kDateLength);
  h.time = getText(record, kTimeByte, kTimeLength);
  h.sourceName = getText(record, kSourceNameByte, kSourceNameLength);
  h.reserved = getInt16At(record, kReservedByte);
  h.statementCount = getInt16At(record, kStatementCountByte);
  h.nameStartRecord = getInt16At(record, kNameStartRecordByte);
  h.nameStartWord = getInt16At(record, kNameStartWordByte);
  h.nameEndRecord = getInt16At(record, kNameEndRecordByte);
  return h;
}

std::string trimmedSourceName(const XrefHeader& header) {
  std::string s = header.sourceName;
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

std::string encodeNameEntry(const NameEntry& entry) {
  std::string bytes;
  bytes.reserve(static_cast<size_t>(2 * entry.lengthWords()));
  appendInt16(bytes, static_cast<int16_t>(entry.type));
  appendInt16(bytes, static_cast<int16_t>(entry.name.size()));
  appendInt16(bytes, static_cast<int16_t>(entry.dimension.size()));
  appendInt16(bytes, static_cast<int16_t>(entry.references.size()));
  bytes += entry.name;
  bytes += entry.dimension;
  for (int16_t ref : entry.references) appendInt16(bytes, ref);
  // lengthWords halves the name and dimension sizes, so an odd size would make this word disagree
  // with the bytes written.
  appendInt16(bytes, static_cast<int16_t>(entry.lengthWords()));
  return bytes;
}

std::string nameEntryFault(std::string_view bytes) {
  // This test comes first because the reads below need the four leading words and the final one to
  // exist.
  if (bytes.size() < 2 * kEntryOverheadWords || bytes.size() % 2 != 0)
    return "an entry is shorter than its five fixed words or not whole words";
  long type = getInt16(bytes, 0), n = getInt16(bytes, 2), d = getInt16(bytes, 4),
       c = getInt16(bytes, 6);
  if (type < kTypeInteger || type > kTypeIoItem) return "an entry's type code is not 1 to 6";
  if (n < 2 || n % 2 != 0) return "an entry's name length is not even and at least 2";
  if (d < 0 || d % 2 != 0) return "an entry's dimension text length is not even";
  if (c < 1) return "an entry has no references";
  // A 4-byte name, no dimension and one reference give 5 + 2 + 0 + 1 = 8 words, so 16 bytes.
  long words = kEntryOverheadWords + n / 2 + d / 2 + c;
  if (2 * words != static_cast<long>(bytes.size()))
    return "an entry's sizes do not add up to its length";
  if (getInt16(bytes, bytes.size() - 2) != words)
    return "an entry's length word is not 4 + n/2 + d/2 + c + 1";
  return {};
}

NameEntry decodeNameEntry(std::string_view bytes) {
  NameEntry e;
  e.type = getInt16(bytes, 0);
  // A negative size would turn into a huge size_t here, which nameEntryFault rules out.
  size_t n = static_cast<size_t>(getInt16(bytes, 2));
  size_t d = static_cast<size_t>(getInt16(bytes, 4));
  size_t c = static_cast<size_t>(getInt16(bytes, 6));
  e.name.assign(bytes.substr(8, n));
  e.dimension.assign(bytes.substr(8 + n, d));
  e.references.resize(c);
  // The references follow both texts: with n = 4 and d = 4 the first one is at offset 16.
  for (size_t i = 0; i < c; ++i) e.references[i] = getInt16(bytes, 8 + n + d + 2 * i);
  return e;
}

int compareNames(std::string_view a, std::string_view b) {
  size_t common = std::min(a.size(), b.size());
  // memcmp must not be given a null pointer even for zero bytes, and an empty view may hold one.
  int r = common == 0 ? 0 : std::memcmp(a.data(), b.data(), common);
  if (r != 0) return r < 0 ? -1 : 1;
  // The common bytes are equal here, so length decides: "AB" sorts before "AB()".
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

}  // namespace korva
