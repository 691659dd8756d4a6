#pragma once
// Flushing a batch of the reference store into the cross-reference file.
//
// The file is both the store of the earlier batches and the final output:
// each flush sorts the batch, merges its names into the name section and
// its statement references into the statement section, in place and from
// the end of each section towards its start, and the final flush writes
// the complete header. Record 1 holds the incomplete header from the first
// flush of a run until the final flush has put every section record on the
// disk, so an interrupted run never leaves a file that looks complete.
#include <array>
#include <functional>
#include <string>

#include "engine/analysis/processing_observer.h"
#include "engine/store/reference_store.h"
#include "platform/devices/basic_error.h"
#include "platform/devices/disk.h"

namespace korva {

// Error numbers for a program too large for the file's 16-bit fields:
// an entry longer than 32767 words, or more than 32767 statement items
// (Overflow); a record number beyond 32767 (Bad record number).
constexpr int kXrefOverflowError = err::kOverflow;
constexpr int kXrefRecordLimitError = err::kBadRecordNumber;

// The positions of the sections, kept for the whole processing run; all
// zero when the cross-reference file is opened at processing start.
struct WriterState {
  long statementCount = 0;   // items in the statement section
  long nameStartRecord = 0;  // first record of the name section
  int nameStartWord = 0;     // first word of the name section in its first record
  long nameEndRecord = 0;    // last record of the name section; 0 before the first flush
};

struct FlushContext {
  ProcessingObserver& observer;  // progress lines, the F10 boundaries, the end
  RecordFile& file;              // a guarded file: failures arrive as BasicError
  ReferenceStore& store;
  WriterState& state;
  // Type declared for each letter A..Z by DEFINT/DEFSNG/DEFDBL/DEFSTR in
  // this batch (1 integer, 2 single, 3 double, 4 string, 0 none), and
  // whether any such statement was analysed since the batch began.
  const std::array<int, 26>& letterTypes;
  bool typeDeclarationSeen = false;
  std::function<bool(const std::string&)> isReservedWord;
  std::string processingDate;  // "MM-DD-YYYY"
  std::string processingTime;  // "HH:MM:SS"
  std::string sourceName;      // as completed by the file-name dialogue
};

// The whole flush of one batch; `final` for the batch that ends the source
// program, which also writes the complete header and then tells the
// observer that processing has ended. The store is left sorted; the caller clears it. Each
// progress line and each record read or written is a checkpoint.
void flushBatch(FlushContext& ctx, bool final);

// The last record of the new name section: the old end record (3 at the
// first flush) plus room for the batch's statement items and entries, and
// one more record when the batch has no names and no name references.
long namePlacement(const WriterState& state, long statementReferences, long names,
                   long nameReferences, long nameBytes);

// The type code of a new entry (1 integer .. 6 input/output item).
int entryTypeCode(const std::string& name, const std::array<int, 26>& letterTypes,
                  bool typeDeclarationSeen,
                  const std::function<bool(const std::string&)>& isReservedWord);

// A dimension entry is an array name followed by one DIM subscript list,
// such as 'A() (10,20) ': it begins with a capital letter, holds "()" and
// at least two bytes after it. Its text is what follows from the first
// "(" after that "()", padded to an even length; it is folded into the
// array's own entry. Names that begin with a blank or a double quote (the
// input/output items, whose file names may hold "()") are never dimension
// entries.
bool isDimensionEntry(const std::string& name);
std::string dimensionText(const std::string& name);

}  // namespace korva
