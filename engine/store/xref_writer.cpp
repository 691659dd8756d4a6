#include "engine/store/xref_writer.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>

#include "engine/store/batch_sort.h"
#include "platform/devices/basic_error.h"
#include "formats/xref/xref_layout.h"

namespace korva {

namespace {

// The file held back something other than what this run wrote there.
[[noreturn]] void damagedSection() {
  throw BasicError(err::kDeviceIoError,
                   "the name section read back from the cross-reference file is damaged");
}

void readRecord(FlushContext& ctx, long record, Record& out) {
  ctx.observer.checkpoint();
  ctx.file.read(record, out);
}

void writeRecord(FlushContext& ctx, long record, const Record& in) {
  ctx.observer.checkpoint();
  ctx.file.write(record, in);
}

long ceilDiv(long a, long b) {
  return (a + b - 1) / b;
}

// --- the old name section, read backwards entry by entry ---------------------

class OldEntryReader {
 public:
  OldEntryReader(FlushContext& ctx, const WriterState& state) : ctx_(ctx) {
    if (state.nameEndRecord == 0) return;  // nothing written yet in this run
    cursor_ = WordPosition{state.nameEndRecord, kWordsPerRecord}.linear();
    start_ = WordPosition{state.nameStartRecord, state.nameStartWord}.linear();
  }

  bool exhausted() const { return cursor_ < start_; }

  // Reads the entry that ends at the cursor into `bytes`, in file order,
  // a record's part at a time from the back; the cursor moves to the word
  // before the entry.
  void readEntry(std::string& bytes) {
    WordPosition last = WordPosition::fromLinear(cursor_);
    load(last.record);
    long length = getWord(record_, last.word);
    if (length < kEntryOverheadWords + 1 || cursor_ - length + 1 < start_) damagedSection();
    bytes.resize(static_cast<size_t>(2 * length));
    size_t remaining = bytes.size();
    long at = cursor_;
    while (remaining > 0) {
      WordPosition p = WordPosition::fromLinear(at);
      load(p.record);
      size_t upTo = static_cast<size_t>(2 * p.word);  // bytes of words 1..p.word
      size_t n = std::min(remaining, upTo);
      std::memcpy(bytes.data() + remaining - n, record_.data() + upTo - n, n);
      remaining -= n;
      at -= static_cast<long>(n / 2);
    }
    cursor_ -= length;
    if (!nameEntryFault(bytes).empty()) damagedSection();
  }

 private:
  void load(long record) {
    if (record == loaded_) return;
    readRecord(ctx_, record, record_);
    loaded_ = record;
  }

  FlushContext& ctx_;
  Record record_{};
  long loaded_ = 0;
  long cursor_ = -1;  // linear index of the last unread word
  long start_ = 0;
};

// --- the new name section, written backwards from word 64 of its end record -----

class BackwardWriter {
 public:
  BackwardWriter(FlushContext& ctx, long endRecord)
      : ctx_(ctx), record_(endRecord), out_(blankRecord()) {}

  // Places the entry so that it ends directly before the one placed last,
  // filling each output record from the back; a record is written once
  // its word 1 is placed.
  void placeEntry(std::string_view bytes) {
    size_t remaining = bytes.size();
    while (remaining > 0) {
      size_t room = static_cast<size_t>(2 * word_);
      size_t n = std::min(remaining, room);
      std::memcpy(out_.data() + room - n, bytes.data() + remaining - n, n);
      remaining -= n;
      word_ -= static_cast<int>(n / 2);
      if (word_ == 0) {
        writeRecord(ctx_, record_, out_);
        --record_;
        word_ = kWordsPerRecord;
      }
    }
  }

  // Fills the free front of the current record with f, f-1, ..., 1 and
  // sets the section's start in the state.
  void close(WriterState& state) {
    if (word_ == kWordsPerRecord) {
      state.nameStartRecord = record_ + 1;
      state.nameStartWord = 1;
      return;
    }
    int filler = word_;
    for (int j = 1; j <= filler; ++j) putWord(out_, j, static_cast<int16_t>(filler - j + 1));
    writeRecord(ctx_, record_, out_);
    state.nameStartRecord = record_;
    state.nameStartWord = filler + 1;
  }

 private:
  FlushContext& ctx_;
  long record_;
  int word_ = kWordsPerRecord;  // the next word to place; words 1..word_ are free
  Record out_;
};

// --- the name-section merge ---------------------------------------------------

struct NewName {
  int position = 0;  // sorted position of the name
  int low = 0;       // its references are low..high
  int high = 0;
};

// Every length word of an entry is a signed 16-bit field: the name and
// dimension lengths in bytes, the reference count and the whole entry.
void checkEntryLength(long nameBytes, long dimensionBytes, long references, long words) {
  if (nameBytes > kMaxFileWord || dimensionBytes > kMaxFileWord)
    throw BasicError(kXrefOverflowError,
                     "a name or dimension text is too long for one cross-reference entry");
  if (references > kMaxFileWord || words > kMaxFileWord)
    throw BasicError(kXrefOverflowError,
                     "a name has too many references for one cross-reference entry");
}

class NameMerge {
 public:
  NameMerge(FlushContext& ctx, long endRecord)
      : ctx_(ctx),
        store_(ctx.store),
        old_(ctx, ctx.state),
        out_(ctx, endRecord),
        next_(ctx.store.nameReferenceCount) {}

  void run() {
    for (;;) {
      if (!hasOld_ && !old_.exhausted()) {
        old_.readEntry(oldBytes_);
        hasOld_ = true;
      }
      if (!newName_) takeNewName();
      if (!hasOld_ && !newName_) break;
      // Backwards: the greater name is written first.
      int order = !hasOld_ ? -1 : !newName_ ? 1 : compareNames(oldName(), newNameText());
      if (order > 0) {
        out_.placeEntry(oldBytes_);
        hasOld_ = false;
      } else if (order < 0) {
        writeNewEntry();
      } else {
        writeJoinedEntry();
      }
    }
    out_.close(ctx_.state);
  }

 private:
  std::string_view oldName() const {
    auto n = static_cast<size_t>(getInt16(oldBytes_, 2));
    return std::string_view(oldBytes_).substr(8, n);
  }
  const std::string& newNameText() const {
    return store_.names[static_cast<size_t>(newName_->position)];
  }

  // Takes the highest run of references not yet taken; a dimension entry
  // adds its text to the pending dimension text and is skipped.
  void takeNewName() {
    while (next_ >= 1) {
      NewName run;
      run.high = next_;
      run.position = store_.nameReferences[static_cast<size_t>(next_)].name;
      run.low = next_;
      while (run.low > 1 &&
             store_.nameReferences[static_cast<size_t>(run.low - 1)].name == run.position)
        --run.low;
      next_ = run.low - 1;
      const std::string& name = store_.names[static_cast<size_t>(run.position)];
      // References whose name never reached the table (a full table gives
      // no slot) have no name to write: an entry needs n >= 2.
      if (name.empty()) continue;
      if (isDimensionEntry(name)) {
        dimension_ += dimensionText(name);
        continue;
      }
      newName_ = run;
      return;
    }
  }

  long runCount() const { return newName_->high - newName_->low + 1; }

  // The four header words, then the caller appends name and texts.
  void beginEntry(int type, long n, long d, long c) {
    long words = kEntryOverheadWords + n / 2 + d / 2 + c;
    checkEntryLength(n, d, c, words);
    entry_.clear();
    appendInt16(entry_, static_cast<int16_t>(type));
    appendInt16(entry_, static_cast<int16_t>(n));
    appendInt16(entry_, static_cast<int16_t>(d));
    appendInt16(entry_, static_cast<int16_t>(c));
  }

  // The run's statements in ascending order, the length word; then the
  // entry is placed and the pending new name and dimension text cleared.
  void finishEntry() {
    for (int k = newName_->low; k <= newName_->high; ++k)
      appendInt16(entry_, store_.nameReferences[static_cast<size_t>(k)].statement);
    appendInt16(entry_, static_cast<int16_t>(entry_.size() / 2 + 1));
    out_.placeEntry(entry_);
    newName_.reset();
    dimension_.clear();
  }

  void writeNewEntry() {
    const std::string& name = newNameText();
    int type = entryTypeCode(name, ctx_.letterTypes, ctx_.typeDeclarationSeen, ctx_.isReservedWord);
    beginEntry(type, static_cast<long>(name.size()), static_cast<long>(dimension_.size()),
               runCount());
    entry_ += name;
    entry_ += dimension_;
    finishEntry();
  }

  // Keeps the old entry's type, name, dimension text and references in
  // place; the batch's dimension text and references follow the old ones.
  void writeJoinedEntry() {
    std::string_view old = oldBytes_;
    long n = getInt16(old, 2), d = getInt16(old, 4), c = getInt16(old, 6);
    size_t refs = static_cast<size_t>(8 + n + d);
    beginEntry(getInt16(old, 0), n, d + static_cast<long>(dimension_.size()), c + runCount());
    entry_ += old.substr(8, static_cast<size_t>(n + d));
    entry_ += dimension_;
    entry_ += old.substr(refs, old.size() - 2 - refs);
    hasOld_ = false;
    finishEntry();
  }

  FlushContext& ctx_;
  ReferenceStore& store_;
  OldEntryReader old_;
  BackwardWriter out_;
  int next_;              // highest name reference not yet taken
  std::string oldBytes_;  // the pending old entry when hasOld_
  bool hasOld_ = false;
  std::optional<NewName> newName_;
  std::string entry_;  // the entry under construction
  std::string dimension_;
};

// --- the statement-section merge ---------------------------------------------

class OldItemReader {
 public:
  OldItemReader(FlushContext& ctx, long count) : ctx_(ctx) {
    if (count == 0) return;
    record_ = statementRecordCount(count) + 1;
    slot_ = static_cast<int>(count - kItemsPerRecord * (statementRecordCount(count) - 1));
    readRecord(ctx_, record_, items_);
    current_ = getStatementItem(items_, slot_);
  }
  bool exhausted() const { return slot_ == 0; }
  const StatementItem& current() const { return current_; }
  void advance() {
    if (--slot_ == 0) {
      if (record_ == 2) return;
      --record_;
      readRecord(ctx_, record_, items_);
      slot_ = kItemsPerRecord;
    }
    current_ = getStatementItem(items_, slot_);
  }

 private:
  FlushContext& ctx_;
  Record items_{};
  long record_ = 0;
  int slot_ = 0;             // the next item to take, 0 when exhausted
  StatementItem current_{};  // the item at slot_, decoded once
};

class ItemWriter {
 public:
  ItemWriter(FlushContext& ctx, long count)
      : ctx_(ctx),
        record_(statementRecordCount(count) + 1),
        slot_(static_cast<int>(count - kItemsPerRecord * (statementRecordCount(count) - 1))),
        out_(blankRecord()) {}
  void place(const StatementItem& item) {
    putStatementItem(out_, slot_, item);
    if (--slot_ > 0) return;
    writeRecord(ctx_, record_, out_);
    --record_;
    slot_ = kItemsPerRecord;
    out_ = blankRecord();
  }

 private:
  FlushContext& ctx_;
  long record_;
  int slot_;
  Record out_;
};

bool oldComesLater(const StatementItem& old, const StatementReference& batch) {
  if (old.target != batch.target) return old.target > batch.target;
  return old.source > batch.source;
}

void mergeStatementSection(FlushContext& ctx) {
  long oldCount = ctx.state.statementCount;
  int batch = ctx.store.statementReferenceCount;
  long newCount = oldCount + batch;
  if (newCount == 0) return;
  OldItemReader old(ctx, oldCount);
  ItemWriter out(ctx, newCount);
  while (!old.exhausted() || batch >= 1) {
    const StatementReference* b =
        batch >= 1 ? &ctx.store.statementReferences[static_cast<size_t>(batch)] : nullptr;
    if (!old.exhausted() && (!b || oldComesLater(old.current(), *b))) {
      out.place(old.current());
      old.advance();
    } else {
      out.place({b->target, b->source});
      --batch;
    }
  }
  ctx.state.statementCount = newCount;
}

// --- the flush ------------------------------------------------------------------

// Refuses a batch whose result would not fit the file's 16-bit fields,
// before anything of it is written.
void checkLimits(const FlushContext& ctx, long endRecord) {
  if (ctx.state.statementCount + ctx.store.statementReferenceCount > kMaxFileWord)
    throw BasicError(kXrefOverflowError, "too many statement items for the cross-reference file");
  if (endRecord + 1 > kMaxFileWord)
    throw BasicError(kXrefRecordLimitError,
                     "the cross-reference file would grow beyond record 32767");
}

void writeCompleteHeader(FlushContext& ctx) {
  XrefHeader h;
  h.date = ctx.processingDate;
  h.time = ctx.processingTime;
  h.sourceName = ctx.sourceName;
  h.statementCount = ctx.state.statementCount;
  h.nameStartRecord = ctx.state.nameStartRecord;
  h.nameStartWord = ctx.state.nameStartWord;
  h.nameEndRecord = ctx.state.nameEndRecord;
  writeRecord(ctx, 1, formatCompleteHeader(h));
}

void progress(FlushContext& ctx, const ProgressEvent& event) {
  ctx.observer.checkpoint();
  ctx.observer.progress(event);
}

// The incomplete mark at the first flush, the two merges, and the end of
// the batch told to the observer.
void mergeIntoFile(FlushContext& ctx, bool final, long endRecord) {
  bool merging = ctx.state.nameEndRecord != 0;
  progress(ctx, {FlushStep::Writing, final, merging, false});
  if (!merging) {
    writeRecord(ctx, 1, formatIncompleteHeader());
    ctx.file.sync();
  }
  NameMerge(ctx, endRecord).run();
  ctx.state.nameEndRecord = endRecord;
  progress(ctx, {FlushStep::Writing, final, merging, true});
  mergeStatementSection(ctx);
  ctx.observer.batchWritten();
}

}  // namespace

long namePlacement(const WriterState& state, long statementReferences, long names,
                   long nameReferences, long nameBytes) {
  long e = state.nameEndRecord > 0 ? state.nameEndRecord : 3;
  e += ceilDiv(statementReferences, kItemsPerRecord);
  e += ceilDiv(10 * names + 2 * nameReferences + nameBytes, kRecordSize);
  if (names + nameBytes + nameReferences == 0) e += 1;
  return e;
}

int entryTypeCode(const std::string& name, const std::array<int, 26>& letterTypes,
                  bool typeDeclarationSeen,
                  const std::function<bool(const std::string&)>& isReservedWord) {
  if (name.size() >= 2 && name[0] == ' ' && name[1] == ' ') return kTypeIoItem;
  if (isReservedWord && isReservedWord(name)) return kTypeReservedWord;
  long last = static_cast<long>(name.size());
  if (last > 0 && name[static_cast<size_t>(last - 1)] == ' ') --last;
  if (last > 0 && name[static_cast<size_t>(last - 1)] == ')') last -= 2;
  if (last > 0) {
    switch (name[static_cast<size_t>(last - 1)]) {
      case '%':
        return kTypeInteger;
      case '!':
        return kTypeSingle;
      case '#':
        return kTypeDouble;
      case '$':
        return kTypeString;
      default:
        break;
    }
  }
  if (!typeDeclarationSeen) return kTypeSingle;
  if (!name.empty() && name[0] >= 'A' && name[0] <= 'Z') {
    int declared = letterTypes[static_cast<size_t>(name[0] - 'A')];
    if (declared != 0) return declared;
  }
  return kTypeSingle;
}

namespace {

// Index of the first "(" after the first "()" when at least two bytes
// follow that "()", else npos.
size_t dimensionStart(const std::string& name) {
  if (name.empty() || name[0] < 'A' || name[0] > 'Z') return std::string::npos;
  size_t pair = name.find("()");
  if (pair == std::string::npos || name.size() < pair + 4) return std::string::npos;
  return name.find('(', pair + 2);
}

}  // namespace

bool isDimensionEntry(const std::string& name) {
  return dimensionStart(name) != std::string::npos;
}

std::string dimensionText(const std::string& name) {
  size_t start = dimensionStart(name);
  if (start == std::string::npos) return {};
  std::string text = name.substr(start);
  if (text.size() % 2 != 0) text.push_back(' ');
  return text;
}

void flushBatch(FlushContext& ctx, bool final) {
  ReferenceStore& store = ctx.store;
  progress(ctx, {FlushStep::Sorting, final, false, true});
  sortStatementReferences(store);
  long nameBytes = sortNames(store);
  progress(ctx, {FlushStep::Sorting, final, false, false});
  sortNameReferences(store);
  long endRecord = namePlacement(ctx.state, store.statementReferenceCount, store.nameCount,
                                 store.nameReferenceCount, nameBytes);
  checkLimits(ctx, endRecord);
  mergeIntoFile(ctx, final, endRecord);
  if (!final) return;
  ctx.file.sync();
  writeCompleteHeader(ctx);
  ctx.file.sync();
  ctx.observer.processingEnded();
}

}  // namespace korva
