#pragma once
// The line splitting shared by every text reader. A file that holds a CR LF
// anywhere in its first 64 KB was saved on a PC: a line ends at CR LF, and a
// lone LF or CR stays inside the line (the interpreter's own line
// continuation). A file without any CR LF there was saved on Linux: a line
// ends at LF, and a CR directly before the LF is dropped. A file with a CR
// but no LF at all there was saved with CR alone ending its lines (as the
// interpreter's own ASCII files can be): a line ends at CR. Byte 1Ah ends the
// file. The last line is delivered also without a final line end; a final
// line end gives no extra empty line. Bytes pass through unchanged, and
// lines have no length limit. The file is streamed through a buffer.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/devices/disk.h"

namespace korva {

// Where the bytes come from: a descriptor, a string in memory.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Fills up to `size` bytes and returns how many; 0 only at the end.
  // Failures are thrown as BasicError.
  virtual size_t read(uint8_t* buffer, size_t size) = 0;
};

// The byte that ends a text file saved on a PC.
constexpr uint8_t kEndOfFile = 0x1A;

// How far into a file the test for CR LF looks.
constexpr size_t kLineEndProbeSize = 64 * 1024;

class LineSplitter {
 public:
  explicit LineSplitter(ByteSource& source);
  // The next line without its line end; false at the end of the file. A
  // read failure is thrown and leaves the splitter where it was, so a call
  // after the failure goes on with the same line.
  bool next(std::string& line);
  // True once the first bytes showed a CR LF (known after the first call).
  bool savedOnPc() const { return pcLineEnds_; }

 private:
  bool fill();
  void probeLineEnds();
  // Consumes bytes of the buffer into current_; true when a line ended.
  bool scan();

  ByteSource& source_;
  std::vector<uint8_t> buffer_;
  size_t pos_ = 0;
  size_t end_ = 0;
  bool probed_ = false;
  bool pcLineEnds_ = false;
  bool crLineEnds_ = false;  // CR alone ends a line
  bool atEnd_ = false;       // the source is exhausted or 1Ah was met
  bool pendingCr_ = false;   // a CR whose successor is not yet seen
  bool started_ = false;     // current_ has begun (a byte or a CR was taken)
  size_t pendingEof_ = 0;    // 1Ah bytes inside a line, not yet known to be data
  std::string current_;
};

// A TextReader over any byte source.
std::unique_ptr<TextReader> makeLineReader(std::unique_ptr<ByteSource> source);

// A byte source over bytes held in memory (the in-memory disk, tests).
class StringByteSource : public ByteSource {
 public:
  explicit StringByteSource(std::string bytes) : bytes_(std::move(bytes)) {}
  size_t read(uint8_t* buffer, size_t size) override;

 private:
  std::string bytes_;
  size_t pos_ = 0;
};

// Splits bytes held in memory into lines, by the same rules, without
// streaming them through the buffer.
std::vector<std::string> splitLines(std::string_view bytes);
// The same as views into `bytes`.
std::vector<std::string_view> splitLineViews(std::string_view bytes);

}  // namespace korva
