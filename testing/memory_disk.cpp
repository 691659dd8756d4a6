/*
 * Keeps each file as a byte string in a map under its canonical name and hands out readers,
 * writers and record files for it. Apart from sameFile, the Disk operations resolve the name
 * first, which checks it and the drive, then count and log what they do; one refused for its name,
 * its drive or a missing file leaves neither count nor event. The handles share the disk's state,
 * so their work lands in the same counters and log. The direct access methods skip the drive check
 * and the bookkeeping.
 */
#include "testing/memory_disk.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "platform/devices/basic_error.h"
#include "platform/devices/dos_name.h"
#include "platform/devices/text_lines.h"

namespace korva {

namespace {

// bytes is the current content, synced the copy taken by the last sync or setFile. Record files
// and text writers share this object with the files map, so remove takes away only the name: a
// handle opened earlier goes on working on the old data.
struct FileData {
  std::string bytes;
  std::string synced;
};

}  // namespace

// Owned jointly by the disk and the handles it gives out, so a handle can still count and log
// after the disk is gone.
struct MemoryDisk::State {
  std::map<std::string, std::shared_ptr<FileData>> files;
  std::set<char> notReady;
  MemoryDiskCounters counters;
  std::vector<DiskEvent> events;

  void log(DiskEventKind kind, const std::string& name, long record = 0) {
    events.push_back(DiskEvent{.kind = kind, .name = name, .record = record});
  }
  // Checks the name and the drive; returns the canonical name.
  std::string resolve(const std::string& name) const {
    DosName parsed = parseDosName(name);
    // A name without a prefix has drive 0, so the default drive is looked up in the same set as
    // the lettered ones.
    if (notReady.count(parsed.drive) != 0) throw BasicError(err::kDiskNotReady);
    return canonicalName(name);
  }
  // Expects a canonical name, as the map compares keys exactly; null means there is no such file.
  std::shared_ptr<FileData> find(const std::string& canonical) const {
    auto it = files.find(canonical);
    return it == files.end() ? nullptr : it->second;
  }
};

namespace {

using State = MemoryDisk::State;

class MemoryTextReader : public TextReader {
 public:
  MemoryTextReader(std::shared_ptr<State> state, std::string name, const std::string& bytes)
      : state_(std::move(state)),
        name_(std::move(name)),
        reader_(makeLineReader(std::make_unique<StringByteSource>(bytes))) {}
  bool readLine(std::string& line) override {
    bool got = reader_->readLine(line);
    // The end of the text is neither counted nor logged, so linesRead is the number of lines
    // delivered, not of calls.
    if (got) {
      ++state_->counters.linesRead;
      state_->log(DiskEventKind::ReadLine, name_);
    }
    return got;
  }

 private:
  std::shared_ptr<State> state_;
  std::string name_;
  std::unique_ptr<TextReader> reader_;
};

class MemoryTextWriter : public TextWriter {
 public:
  MemoryTextWriter(std::shared_ptr<State> state, std::string name, std::shared_ptr<FileData> data)
      : state_(std::move(state)), name_(std::move(name)), data_(std::move(data)) {}
  void writeLine(const std::string& line) override {
    if (closed_) throw std::logic_error("text file written after close: " + name_);
    data_->bytes += line;
    data_->bytes += "\r\n";
    ++state_->counters.linesWritten;
    state_->log(DiskEventKind::WriteLine, name_);
  }
  void close() override {
    // A second close does nothing, so the end mark is added once. A writer destroyed without close
    // leaves the file without the mark and logs no CloseText.
    if (closed_) return;
    data_->bytes += '\x1A';
    closed_ = true;
    ++state_->counters.closes;
    state_->log(DiskEventKind::CloseText, name_);
  }

 private:
  std::shared_ptr<State> state_;
  std::string name_;
  std::shared_ptr<FileData> data_;
  bool closed_ = false;
};

class MemoryRecordFile : public RecordFile {
 public:
  MemoryRecordFile(std::shared_ptr<State> state, std::string name, std::shared_ptr<FileData> data,
                   bool readOnly)
      : state_(std::move(state)),
        name_(std::move(name)),
        data_(std::move(data)),
        readOnly_(readOnly) {}

  void read(long record, Record& out) override {
    check(record);
    // Clearing first supplies the zeros both for a record past the end and for the rest of a
    // partial last one. With 128-byte records and a file of 130 bytes, record 2 starts at offset
    // 128, n is 2, and out[2] onwards stays 0.
    out.fill(0);
    size_t offset = static_cast<size_t>(record - 1) * kRecordSize;
    const std::string& bytes = data_->bytes;
    // Past the end the unsigned subtraction below would wrap round and the copy would read outside
    // the string.
    if (offset < bytes.size()) {
      size_t n = std::min<size_t>(kRecordSize, bytes.size() - offset);
      std::memcpy(out.data(), bytes.data() + offset, n);
    }
    ++state_->counters.recordReads;
    state_->log(DiskEventKind::ReadRecord, name_, record);
  }
  void write(long record, const Record& in) override {
    // Every refusal comes before the bytes are touched. A bad record number is reported ahead of
    // the file mode, also on a read-only file.
    check(record);
    if (readOnly_) throw BasicError(err::kBadFileMode);
    size_t offset = static_cast<size_t>(record - 1) * kRecordSize;
    std::string& bytes = data_->bytes;
    // Grows the file only when the record ends beyond it, so a write in the middle keeps what
    // follows. Writing record 12 to a file of 10 records adds two, and record 11 is all zeros.
    if (bytes.size() < offset + kRecordSize) bytes.resize(offset + kRecordSize, '\0');
    std::memcpy(bytes.data() + offset, in.data(), kRecordSize);
    ++state_->counters.recordWrites;
    state_->log(DiskEventKind::WriteRecord, name_, record);
  }
  void sync() override {
    checkOpen();
    data_->synced = data_->bytes;
    ++state_->counters.syncs;
    state_->log(DiskEventKind::Sync, name_);
  }
  long size() override {
    checkOpen();
    // Rounds up so that a partial last record counts: with 128-byte records, 130 bytes give (130 +
    // 127) / 128 = 2, and an empty file gives 0.
    return static_cast<long>((data_->bytes.size() + kRecordSize - 1) / kRecordSize);
  }
  void close() override {
    if (closed_) return;
    closed_ = true;
    ++state_->counters.closes;
    state_->log(DiskEventKind::CloseRecords, name_);
  }

 private:
  // Use after close is a mistake in the calling program, so it throws logic_error and not a
  // BasicError that the code under test might handle as a disk fault.
  void checkOpen() const {
    if (closed_) throw std::logic_error("record file used after close: " + name_);
  }
  void check(long record) const {
    checkOpen();
    if (record < 1) throw BasicError(err::kBadRecordNumber);
  }

  std::shared_ptr<State> state_;
  std::string name_;
  std::shared_ptr<FileData> data_;
  bool readOnly_;
  bool closed_ = false;
};

}  // namespace

MemoryDisk::MemoryDisk() : state_(std::make_shared<State>()) {}
MemoryDisk::~MemoryDisk() = default;

std::string MemoryDisk::canonicalName(const std::string& name) {
  DosName parsed = parseDosName(name);
  // Only the file part is raised to capitals here; the drive letter is taken as parseDosName gives
  // it. "b:prog.bas" becomes "B:PROG.BAS".
  std::string file = dosUpper(parsed.file);
  return parsed.drive == 0 ? file : std::string(1, parsed.drive) + ":" + file;
}

std::unique_ptr<TextReader> MemoryDisk::openText(const std::string& name) {
  std::string canonical = state_->resolve(name);
  auto data = state_->find(canonical);
  if (!data) throw BasicError(err::kFileNotFound);
  ++state_->counters.textOpens;
  state_->log(DiskEventKind::OpenText, canonical);
  return std::make_unique<MemoryTextReader>(state_, canonical, data->bytes);
}

std::unique_ptr<TextWriter> MemoryDisk::createText(const std::string& name) {
  std::string canonical = state_->resolve(name);
  auto& slot = state_->files[canonical];
  if (!slot) slot = std::make_shared<FileData>();
  // Empties the existing object in place, so a record file already open on this name sees the cut
  // too. The synced copy is left as it was.
  slot->bytes.clear();
  ++state_->counters.textCreates;
  state_->log(DiskEventKind::CreateText, canonical);
  return std::make_unique<MemoryTextWriter>(state_, canonical, slot);
}

std::unique_ptr<RecordFile> MemoryDisk::openRecords(const std::string& name) {
  std::string canonical = state_->resolve(name);
  auto& slot = state_->files[canonical];
  if (!slot) slot = std::make_shared<FileData>();
  ++state_->counters.recordOpens;
  state_->log(DiskEventKind::OpenRecords, canonical);
  return std::make_unique<MemoryRecordFile>(state_, canonical, slot, false);
}

std::unique_ptr<RecordFile> MemoryDisk::openRecordsForReading(const std::string& name) {
  std::string canonical = state_->resolve(name);
  auto data = state_->find(canonical);
  if (!data) throw BasicError(err::kFileNotFound);
  ++state_->counters.recordOpens;
  state_->log(DiskEventKind::OpenRecordsForReading, canonical);
  return std::make_unique<MemoryRecordFile>(state_, canonical, data, true);
}

bool MemoryDisk::exists(const std::string& name) {
  std::string canonical = state_->resolve(name);
  ++state_->counters.existsChecks;
  // A check is counted and logged whether or not the file is found.
  state_->log(DiskEventKind::Exists, canonical);
  return state_->find(canonical) != nullptr;
}

void MemoryDisk::remove(const std::string& name) {
  std::string canonical = state_->resolve(name);
  if (state_->files.erase(canonical) == 0) throw BasicError(err::kFileNotFound);
  ++state_->counters.removes;
  state_->log(DiskEventKind::Remove, canonical);
}

bool MemoryDisk::sameFile(const std::string& a, const std::string& b) {
  try {
    // Compares names only, so two spellings of a file that does not exist can still match. A bad
    // name or a drive that is not ready gives false instead of an error.
    return state_->resolve(a) == state_->resolve(b);
  } catch (const BasicError&) {
    return false;
  }
}

void MemoryDisk::setFile(const std::string& name, const std::string& bytes) {
  // No drive check here, so a test can prepare files on a drive it has set to not ready.
  auto& slot = state_->files[canonicalName(name)];
  if (!slot) slot = std::make_shared<FileData>();
  slot->bytes = bytes;
  slot->synced = bytes;
}

std::string MemoryDisk::file(const std::string& name) const {
  auto data = state_->find(canonicalName(name));
  return data ? data->bytes : std::string();
}

bool MemoryDisk::hasFile(const std::string& name) const {
  return state_->find(canonicalName(name)) != nullptr;
}

std::string MemoryDisk::syncedFile(const std::string& name) const {
  auto data = state_->find(canonicalName(name));
  return data ? data->synced : std::string();
}

std::vector<std::string> MemoryDisk::fileNames() const {
  std::vector<std::string> names;
  for (const auto& [name, data] : state_->files) names.push_back(name);
  return names;
}

void MemoryDisk::setDriveReady(char letter, bool ready) {
  // Raised to a capital so that 'b' and 'B' set the same drive; 0, the default drive, must stay 0
  // to match names without a prefix.
  char drive = letter == 0 ? 0 : dosUpper(std::string(1, letter))[0];
  if (ready) {
    state_->notReady.erase(drive);
  } else {
    state_->notReady.insert(drive);
  }
}

const MemoryDiskCounters& MemoryDisk::counters() const {
  return state_->counters;
}
const std::vector<DiskEvent>& MemoryDisk::events() const {
  return state_->events;
}

void MemoryDisk::clearEvents() {
  state_->events.clear();
  state_->counters = MemoryDiskCounters{};
}

}  // namespace korva
