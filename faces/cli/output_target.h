#pragma once
// Where a command's output goes. A file is written under a temporary name
// in its own directory, synced and renamed over the target only when it is
// complete, so a failed or interrupted run never loses or half-replaces an
// existing file of that name, and leaves no temporary file behind. A
// target that is a symbolic link is written through to the file the link
// leads to (the link stays); a replaced file keeps its mode, owner and
// group as far as the user may set them.
// Standard output is written as it comes; a closed pipe is reported as
// ClosedPipe so that the command can end quietly.
#include <sys/stat.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "faces/cli/interruption.h"
#include "platform/devices/disk.h"

namespace korva {

// A failure to write the output; what() is the whole message.
struct OutputError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The reader of standard output has gone (`| head`).
struct ClosedPipe {};

// A new file, open for reading and writing (a record file reads back what
// it wrote), that replaces `target` when committed. Until then the target
// is untouched; destroying an uncommitted file removes the temporary file.
class ReplacementFile {
 public:
  // Creates the temporary file, registered in `temporaries` (when given)
  // for as long as it exists; throws OutputError.
  explicit ReplacementFile(std::string target, TemporaryFiles* temporaries = nullptr);
  ~ReplacementFile();
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  // The name as given (messages name it).
  const std::string& target() const { return target_; }
  // The file that is replaced: the target, or where its links lead.
  const std::string& destination() const { return destination_; }
  const std::string& temporaryPath() const { return temporary_; }
  // The descriptor of the temporary file; the caller may hand it to a
  // record file (takeDescriptor), after which it no longer closes it.
  int descriptor() const { return fd_; }
  // A descriptor of the file the target named when this was made (-1 when
  // there was none), which keeps that file from being freed while open:
  // after the commit its freeing happens at the close, wherever the
  // caller does that. The caller then closes it.
  int takeReplaced();
  int takeDescriptor();
  // Syncs, closes and renames over the target; throws OutputError. A
  // descriptor that was taken is synced and closed by its taker first.
  // With `alreadySynced` the caller has had the file system write the file
  // out and has seen that no write of it failed: it is closed and renamed.
  void commit(bool alreadySynced = false);

 private:
  std::string target_;
  std::string destination_;
  std::string temporary_;
  TemporaryFiles* temporaries_;
  int fd_ = -1;
  int replaced_ = -1;
  bool committed_ = false;
};

// Bytes written in order to standard output or to a replacement file.
class ByteOutput {
 public:
  virtual ~ByteOutput() = default;
  // Throws OutputError, or ClosedPipe for standard output.
  virtual void write(std::string_view bytes) = 0;
  // Everything is written (and the file is in place).
  virtual void finish() = 0;
};

// An empty target or "-" is standard output.
std::unique_ptr<ByteOutput> openOutput(const std::string& target,
                                       TemporaryFiles* temporaries = nullptr);

// The directory a file of this path is made in ("." for a bare name).
std::string directoryOf(const std::string& path);

// The file a write to `path` reaches: the path itself, or, when it is a
// symbolic link, where its chain of links ends (which need not exist yet).
// Throws OutputError for a loop of links.
std::string followLinks(const std::string& path);

// Gives the file open on `fd` the mode, owner and group of `original`: the
// owner and group when the user may set them (the superuser; a group the
// user belongs to), then the mode, whose set-id bits are kept only when
// the owner and group were. The file of a replacement keeps what the
// replaced file had, so a private file stays private and keeps its owner.
void keepModeAndOwner(int fd, const struct stat& original);

// A temporary name in `directory` for a file that will become `base`,
// short enough for any base the file system takes (a name of at most 255
// bytes with the random part and ".tmp").
std::string temporaryNameFor(const std::string& directory, const std::string& base,
                             const std::string& random);

// The descriptor's bytes written whole; false with errno set on failure.
bool writeAll(int fd, std::string_view bytes);

}  // namespace korva
