#pragma once
// The disk of the machine. A DOS name is checked (64 when bad) and its
// drive gives the directory: the default drive (no letter) is the current
// directory, a letter mapped with --drive X=DIR is DIR, and a letter that
// is not mapped, or mapped to a directory that is missing, is a disk that
// is not ready (71). An existing file is found in its directory without
// regard to the case of a to z (a file of exactly the name wins); a new
// file is created with the name as given, PC characters above 127 in their
// UTF-8 form (a file named with the raw bytes is found too). Errors of the system are
// reported as BASIC error numbers; every descriptor is close-on-exec.
#include <string>
#include <vector>

#include "platform/devices/disk.h"
#include "platform/devices/options.h"

namespace korva {

// Where a DOS name leads on the file system.
struct DiskLocation {
  std::string path;      // directory/file
  bool found = false;    // an entry of that name exists
  bool regular = false;  // and it is a regular file
};

class RealDisk : public Disk {
 public:
  explicit RealDisk(std::vector<DriveMapping> drives);

  std::unique_ptr<TextReader> openText(const std::string& name) override;
  std::unique_ptr<TextWriter> createText(const std::string& name) override;
  std::unique_ptr<RecordFile> openRecords(const std::string& name) override;
  std::unique_ptr<RecordFile> openRecordsForReading(const std::string& name) override;
  bool exists(const std::string& name) override;
  void remove(const std::string& name) override;
  bool sameFile(const std::string& a, const std::string& b) override;

  // Finds the file a DOS name stands for (throws 64, 71 as above).
  DiskLocation locate(const std::string& name) const;

 private:
  std::string directoryOf(char drive) const;

  std::vector<DriveMapping> drives_;
};

// A file of records over a descriptor opened for reading and writing (or
// for reading only); the file takes the descriptor and closes it.
std::unique_ptr<RecordFile> makeDescriptorRecordFile(int fd, bool readOnly);

// The real disk as a Disk; throws std::runtime_error for a bad mapping.
std::unique_ptr<Disk> makeRealDisk(const std::vector<DriveMapping>& drives);

}  // namespace korva
