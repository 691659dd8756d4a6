#pragma once
// The layout of the cross-reference file, shared by the analyser (which
// writes it) and the lister (which reads it).
//
// The file is a sequence of 128-byte records numbered from 1; a record is
// also 64 little-endian 16-bit words numbered 1 to 64 (word w is bytes
// 2w-1 and 2w). Record 1 is the header; records 2 to 1 + ceil(S/32) hold
// the S statement items, 32 of 4 bytes to a record; the name section runs
// from word VW of record VS to word 64 of record SP and holds the name
// entries in ascending name order, each followed by its length word so the
// writer can walk the section backwards. Words 1 to VW-1 of record VS are
// filler holding VW-1, VW-2, ..., 1.
//
// All integers are read and written explicitly, low byte first.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/devices/disk.h"
#include "formats/xref/xref_facts.h"

namespace korva {

constexpr int kWordsPerRecord = 64;
constexpr int kItemsPerRecord = 32;
constexpr int kItemBytes = 4;
// Record numbers, S and entry lengths are 16-bit signed in the file.
constexpr long kMaxFileWord = 32767;

constexpr int kHeaderTextLength = 30;
constexpr int kDateLength = 10;
constexpr int kTimeLength = 8;
constexpr int kSourceNameLength = 14;
// Byte positions (1-based) of the header fields.
constexpr int kDateByte = 31;
constexpr int kTimeByte = 41;
constexpr int kSourceNameByte = 49;
constexpr int kReservedByte = 63;
constexpr int kStatementCountByte = 65;
constexpr int kNameStartRecordByte = 67;
constexpr int kNameStartWordByte = 69;
constexpr int kNameEndRecordByte = 71;
constexpr int kHeaderBlanksByte = 73;

// A name entry has four header words and a trailing length word.
constexpr long kEntryOverheadWords = 5;

// --- little-endian 16-bit fields -------------------------------------------

// Defined here so that the merges' loops over every item and word inline
// them.

// By byte position 1..127 within a record (the word's low byte).
inline int16_t getInt16At(const Record& record, int byte) {
  unsigned low = record[byte - 1];
  unsigned high = record[byte];
  return static_cast<int16_t>(static_cast<uint16_t>(low | (high << 8)));
}
inline void putInt16At(Record& record, int byte, int16_t value) {
  auto bits = static_cast<uint16_t>(value);
  record[byte - 1] = static_cast<uint8_t>(bits & 0xFF);
  record[byte] = static_cast<uint8_t>(bits >> 8);
}
// By word position 1..64 within a record.
inline int16_t getWord(const Record& record, int word) {
  return getInt16At(record, 2 * word - 1);
}
inline void putWord(Record& record, int word, int16_t value) {
  putInt16At(record, 2 * word - 1, value);
}
// Within a byte string (an entry under construction); offset is 0-based.
inline int16_t getInt16(std::string_view bytes, size_t offset) {
  unsigned low = static_cast<unsigned char>(bytes[offset]);
  unsigned high = static_cast<unsigned char>(bytes[offset + 1]);
  return static_cast<int16_t>(static_cast<uint16_t>(low | (high << 8)));
}
inline void appendInt16(std::string& bytes, int16_t value) {
  auto bits = static_cast<uint16_t>(value);
  bytes.push_back(static_cast<char>(bits & 0xFF));
  bytes.push_back(static_cast<char>(bits >> 8));
}

// A record of 128 blanks.
Record blankRecord();

// --- word positions ------------------------------------------------------------

struct WordPosition {
  long record = 0;
  int word = 0;  // 1..64
  // Words counted from word 1 of record 1 (record 1 word 1 is 0).
  long linear() const { return (record - 1) * kWordsPerRecord + (word - 1); }
  static WordPosition fromLinear(long index) {
    return {.record = index / kWordsPerRecord + 1,
            .word = static_cast<int>(index % kWordsPerRecord) + 1};
  }
  friend bool operator==(const WordPosition&, const WordPosition&) = default;
  friend bool operator<(const WordPosition& a, const WordPosition& b) {
    return a.linear() < b.linear();
  }
};

// --- header -------------------------------------------------------------------------

enum class HeaderKind {
  NotXref,     // bytes 1 to 30 are not the header text
  Incomplete,  // the header text followed by "XX"
  Complete,
};

struct XrefHeader {
  std::string date;        // "MM-DD-YYYY"
  std::string time;        // "HH:MM:SS"
  std::string sourceName;  // as stored: 14 characters, blank-padded
  int16_t reserved = 0;
  long statementCount = 0;   // S
  long nameStartRecord = 0;  // VS
  int nameStartWord = 0;     // VW
  long nameEndRecord = 0;    // SP
};

// The incomplete form: header text, "XX", blanks.
Record formatIncompleteHeader();
// The complete form. Date, time and source name are blank-padded or cut
// to their field widths; S, VS, VW and SP are written as 16-bit words.
Record formatCompleteHeader(const XrefHeader& header);
// The completeness test on record 1.
HeaderKind headerKind(const Record& record);
// The fields of a complete header as stored (no range checks).
XrefHeader parseHeader(const Record& record);
// The source name with its trailing blanks removed.
std::string trimmedSourceName(const XrefHeader& header);

// --- statement section ------------------------------------------------------------

// R(x) = ceil(x / 32): records occupied by x statement items.
constexpr long statementRecordCount(long items) {
  return (items + kItemsPerRecord - 1) / kItemsPerRecord;
}
// Record and first byte (1-based) of item i (from 1).
constexpr long statementItemRecord(long item) {
  return 2 + (item - 1) / kItemsPerRecord;
}
constexpr int statementItemByte(long item) {
  return static_cast<int>(kItemBytes * ((item - 1) % kItemsPerRecord) + 1);
}
// Items by slot 1..32 within a record.
inline StatementItem getStatementItem(const Record& record, int slot) {
  int byte = kItemBytes * (slot - 1) + 1;
  return {.target = getInt16At(record, byte), .source = getInt16At(record, byte + 2)};
}
inline void putStatementItem(Record& record, int slot, const StatementItem& item) {
  int byte = kItemBytes * (slot - 1) + 1;
  putInt16At(record, byte, item.target);
  putInt16At(record, byte + 2, item.source);
}

// --- name entries ------------------------------------------------------------------

struct NameEntry {
  int type = 0;
  std::string name;       // even length, at least 2
  std::string dimension;  // even length, may be empty
  std::vector<int16_t> references;
  // 4 + n/2 + d/2 + c + 1
  long lengthWords() const {
    return kEntryOverheadWords +
           static_cast<long>(name.size() / 2 + dimension.size() / 2 + references.size());
  }
};

// The entry as its words in file order, length word last.
std::string encodeNameEntry(const NameEntry& entry);
// The rule an entry's bytes break, or an empty string when they form one
// whole entry: type, n even >= 2, d even >= 0, c >= 1, the sizes fit the
// bytes exactly and the length word agrees.
std::string nameEntryFault(std::string_view bytes);
// Decodes bytes that nameEntryFault accepts.
NameEntry decodeNameEntry(std::string_view bytes);

// Names compare byte by byte as unsigned codes, a prefix first.
int compareNames(std::string_view a, std::string_view b);

}  // namespace korva
