#include "analyser/store/xref_writer.h"

#include <optional>
#include <string_view>

#include "analyser/store/batch_sort.h"
#include "common/console/basic_error.h"
#include "common/xref/xref_layout.h"

namespace korva {

namespace {

constexpr int kToneHz = 1000;
constexpr int kToneTicks = 2;
constexpr const char* kStars = "* * *";
constexpr int kLeftStarsColumn = 2;
constexpr int kRightStarsColumn = 74;
constexpr const char* kPressSpace = "                          PRESS SPACE BAR TO CONTINUE";

// The file held back something other than what this run wrote there.
[[noreturn]] void damagedSection() {
  throw BasicError(err::kDeviceIoError,
                   "the name section read back from the cross-reference file is damaged");
}

void readRecord(FlushContext& ctx, long record, Record& out) {
  ctx.console.checkTrap();
  ctx.file.read(record, out);
}

void writeRecord(FlushContext& ctx, long record, const Record& in) {
  ctx.console.checkTrap();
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

  // The entry that ends at the cursor, as bytes in file order; the cursor
  // moves to the word before it.
  std::string readEntry() {
    long length = word(cursor_);
    if (length < kEntryOverheadWords + 1 || cursor_ - length + 1 < start_) damagedSection();
    std::string bytes(static_cast<size_t>(2 * length), '\0');
    for (long i = length - 1; i >= 0; --i) {
      auto w = static_cast<uint16_t>(word(cursor_ - (length - 1 - i)));
      bytes[static_cast<size_t>(2 * i)] = static_cast<char>(w & 0xFF);
      bytes[static_cast<size_t>(2 * i + 1)] = static_cast<char>(w >> 8);
    }
    cursor_ -= length;
    if (!nameEntryFault(bytes).empty()) damagedSection();
    return bytes;
  }

 private:
  int16_t word(long linear) {
    WordPosition p = WordPosition::fromLinear(linear);
    if (p.record != loaded_) {
      readRecord(ctx_, p.record, record_);
      loaded_ = p.record;
    }
    return getWord(record_, p.word);
  }

  FlushContext& ctx_;
  Record record_{};
  long loaded_ = 0;
  long cursor_ = -1;  // linear index of the last unread word
  long start_ = 0;
};

// --- the new name section, written backwards from (E, 64) ---------------------

class BackwardWriter {
 public:
  BackwardWriter(FlushContext& ctx, long endRecord)
      : ctx_(ctx), record_(endRecord), out_(blankRecord()) {}

  // Places the entry so that it ends directly before the one placed last.
  void placeEntry(std::string_view bytes) {
    for (size_t i = bytes.size(); i >= 2; i -= 2) placeWord(getInt16(bytes, i - 2));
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
  void placeWord(int16_t value) {
    putWord(out_, word_, value);
    if (word_ > 1) {
      --word_;
      return;
    }
    writeRecord(ctx_, record_, out_);
    --record_;
    word_ = kWordsPerRecord;
  }

  FlushContext& ctx_;
  long record_;
  int word_ = kWordsPerRecord;  // the next word to place
  Record out_;
};

// --- the name-section merge ---------------------------------------------------

struct NewName {
  int position = 0;  // sorted position of the name
  int low = 0;       // its references are low..high
  int high = 0;
};

void checkEntryLength(long words) {
  if (words > kMaxFileWord)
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
      if (!oldBytes_ && !old_.exhausted()) oldBytes_ = old_.readEntry();
      if (!newName_) takeNewName();
      if (!oldBytes_ && !newName_) break;
      // Backwards: the greater name is written first.
      int order = !oldBytes_ ? -1 : !newName_ ? 1 : compareNames(oldName(), newNameText());
      if (order > 0) {
        out_.placeEntry(*oldBytes_);
        oldBytes_.reset();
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
    auto n = static_cast<size_t>(getInt16(*oldBytes_, 2));
    return std::string_view(*oldBytes_).substr(8, n);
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
      if (isDimensionEntry(name)) {
        dimension_ += dimensionText(name);
        continue;
      }
      newName_ = run;
      return;
    }
  }

  void appendRunReferences(NameEntry& entry) const {
    for (int k = newName_->low; k <= newName_->high; ++k)
      entry.references.push_back(store_.nameReferences[static_cast<size_t>(k)].statement);
  }

  void writeNewEntry() {
    NameEntry entry;
    entry.name = newNameText();
    entry.type =
        entryTypeCode(entry.name, ctx_.letterTypes, ctx_.typeDeclarationSeen, ctx_.isReservedWord);
    entry.dimension = dimension_;
    appendRunReferences(entry);
    writeBuilt(entry);
  }

  // Keeps the old entry's type, name, dimension text and references; the
  // batch's dimension text and references follow the old ones.
  void writeJoinedEntry() {
    NameEntry entry = decodeNameEntry(*oldBytes_);
    entry.dimension += dimension_;
    appendRunReferences(entry);
    oldBytes_.reset();
    writeBuilt(entry);
  }

  void writeBuilt(const NameEntry& entry) {
    checkEntryLength(entry.lengthWords());
    out_.placeEntry(encodeNameEntry(entry));
    newName_.reset();
    dimension_.clear();
  }

  FlushContext& ctx_;
  ReferenceStore& store_;
  OldEntryReader old_;
  BackwardWriter out_;
  int next_;  // highest name reference not yet taken
  std::optional<std::string> oldBytes_;
  std::optional<NewName> newName_;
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
  }
  bool exhausted() const { return slot_ == 0; }
  StatementItem current() const { return getStatementItem(items_, slot_); }
  void advance() {
    if (--slot_ > 0 || record_ == 2) return;
    --record_;
    readRecord(ctx_, record_, items_);
    slot_ = kItemsPerRecord;
  }

 private:
  FlushContext& ctx_;
  Record items_{};
  long record_ = 0;
  int slot_ = 0;  // the next item to take, 0 when exhausted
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

void waitAfterDiagnostic(FlushContext& ctx) {
  ctx.diagnosticShown = false;
  Console& c = ctx.console;
  c.beep();
  int row = c.screen().row(), col = c.screen().col();
  c.highlightColours();
  c.showStatus(kPressSpace);
  c.normalColours();
  c.locate(row, col);
  c.waitForSpace();
}

// Steps 6 to 11: placement, the two merges and the tone.
void mergeIntoFile(FlushContext& ctx, bool final, long endRecord) {
  bool merging = ctx.state.nameEndRecord != 0;
  showProgress(ctx.console, writingProgressText(final, merging, false));
  if (!merging) {
    writeRecord(ctx, 1, formatIncompleteHeader());
    ctx.file.sync();
  }
  NameMerge(ctx, endRecord).run();
  ctx.state.nameEndRecord = endRecord;
  showProgress(ctx.console, writingProgressText(final, merging, true));
  mergeStatementSection(ctx);
  ctx.console.tone(kToneHz, kToneTicks);
}

}  // namespace

std::string sortingProgressText(bool final, bool statements) {
  std::string x = final ? "ALL STATEMENTS PROCESSED - " : "INTERMEDIATE  PROCESSING - ";
  return std::string(12, ' ') + x + "SORTING " +
         (statements ? "STATEMENT REFERENCES " : "VARIABLE  REFERENCES ");
}

std::string writingProgressText(bool final, bool merging, bool statements) {
  std::string x = final ? "ALL STATEMENTS PROCESSED - " : "INTERMEDIATE  PROCESSING - ";
  return std::string(7, ' ') + x + (merging ? "MERGING " : "WRITING ") +
         (statements ? "STATEMENT REFERENCES " : "VARIABLE  REFERENCES ") + "ONTO DISK";
}

void showProgress(Console& console, const std::string& text) {
  console.checkTrap();
  int row = console.screen().row(), col = console.screen().col();
  console.highlightColours();
  console.showStatus(text);
  console.tone(kToneHz, kToneTicks);
  console.blinkingHighlightColours();
  console.printAt(kStatusRow, kLeftStarsColumn, kStars);
  console.printAt(kStatusRow, kRightStarsColumn, kStars);
  console.normalColours();
  console.locate(row, col);
}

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
  showProgress(ctx.console, sortingProgressText(final, true));
  sortStatementReferences(store);
  long nameBytes = sortNames(store);
  showProgress(ctx.console, sortingProgressText(final, false));
  sortNameReferences(store);
  long endRecord = namePlacement(ctx.state, store.statementReferenceCount, store.nameCount,
                                 store.nameReferenceCount, nameBytes);
  checkLimits(ctx, endRecord);
  mergeIntoFile(ctx, final, endRecord);
  if (!final) return;
  ctx.file.sync();
  writeCompleteHeader(ctx);
  ctx.file.sync();
  if (ctx.diagnosticShown) waitAfterDiagnostic(ctx);
}

}  // namespace korva
