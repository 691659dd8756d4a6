#pragma once
// A Disk held in memory, for tests. It keeps the real disk's rules: names
// are DOS names (checked, 64 when bad), found without regard to the case of
// a to z; a drive letter is part of the name, so "B:PROG.BAS" and
// "PROG.BAS" are different files; text is read with the shared line rules;
// record files read zeros past their end and are never shortened. Tests
// set and inspect files directly and read counters and an event log of
// the operations, to check the order and number of reads, writes and syncs.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/devices/disk.h"

namespace korva {

struct MemoryDiskCounters {
  long textOpens = 0;
  long linesRead = 0;
  long textCreates = 0;
  long linesWritten = 0;
  long recordOpens = 0;
  long recordReads = 0;
  long recordWrites = 0;
  long syncs = 0;
  long closes = 0;  // text writers and record files
  long existsChecks = 0;
  long removes = 0;
};

enum class DiskEventKind {
  OpenText,
  ReadLine,
  CreateText,
  WriteLine,
  CloseText,
  OpenRecords,
  OpenRecordsForReading,
  ReadRecord,
  WriteRecord,
  Sync,
  CloseRecords,
  Exists,
  Remove,
};

struct DiskEvent {
  DiskEventKind kind;
  std::string name;  // the canonical name: drive prefix and capitals
  long record = 0;   // for ReadRecord and WriteRecord
  bool operator==(const DiskEvent&) const = default;
};

class MemoryDisk : public Disk {
 public:
  MemoryDisk();
  ~MemoryDisk() override;

  std::unique_ptr<TextReader> openText(const std::string& name) override;
  std::unique_ptr<TextWriter> createText(const std::string& name) override;
  std::unique_ptr<RecordFile> openRecords(const std::string& name) override;
  std::unique_ptr<RecordFile> openRecordsForReading(const std::string& name) override;
  bool exists(const std::string& name) override;
  void remove(const std::string& name) override;
  bool sameFile(const std::string& a, const std::string& b) override;

  // Direct access, bypassing counters and events. Names follow the same
  // rules as above ("b:prog.bas" is "B:PROG.BAS").
  void setFile(const std::string& name, const std::string& bytes);
  std::string file(const std::string& name) const;  // empty when missing
  bool hasFile(const std::string& name) const;
  // The bytes as they stood at the file's last sync (or as set by
  // setFile): what a power cut would leave. Empty when never synced.
  std::string syncedFile(const std::string& name) const;
  std::vector<std::string> fileNames() const;  // canonical names, sorted

  // A drive that is not ready reports 71 for every operation on it. All
  // drives (and the default drive, letter 0) are ready at first.
  void setDriveReady(char letter, bool ready);

  const MemoryDiskCounters& counters() const;
  const std::vector<DiskEvent>& events() const;
  void clearEvents();  // also resets the counters

  // The canonical form of a name: "B:PROG.BAS", "PROG.BAS".
  static std::string canonicalName(const std::string& name);

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace korva
