#include "platform/devices/text_lines.h"

#include <algorithm>
#include <cstring>

namespace korva {

namespace {

constexpr uint8_t kCr = 0x0D;
constexpr uint8_t kLf = 0x0A;
// At least the probe size, so that the whole probe fits in the buffer.
constexpr size_t kBufferSize = kLineEndProbeSize;

bool isSpecial(uint8_t b) {
  return b == kCr || b == kLf || b == kEndOfFile;
}

class SplitTextReader : public TextReader {
 public:
  explicit SplitTextReader(std::unique_ptr<ByteSource> source)
      : source_(std::move(source)), splitter_(*source_) {}
  bool readLine(std::string& line) override { return splitter_.next(line); }

 private:
  std::unique_ptr<ByteSource> source_;
  LineSplitter splitter_;
};

// How the lines of a file end, told by its first 64 KB (or the whole
// shorter file): a CR LF before the end mark makes it a PC file, and a CR
// in a file with no LF makes CR alone end its lines. Only a 1Ah at a line
// start (the start of the file or after an LF) ends the file; one inside a
// line is data, so the search goes on past it.
struct LineEnds {
  bool pc = false;
  bool cr = false;
};

LineEnds lineEndsOf(const uint8_t* data, size_t size) {
  LineEnds ends;
  const size_t limit = std::min(size, kLineEndProbeSize);
  for (size_t i = 0; i < limit; ++i) {
    if (data[i] == kEndOfFile && (i == 0 || data[i - 1] == kLf)) break;
    if (data[i] == kCr && i + 1 < limit && data[i + 1] == kLf) {
      ends.pc = true;
      break;
    }
  }
  // A CR that ends a full probe may be followed by an LF beyond it.
  const size_t crLimit =
      limit == kLineEndProbeSize && limit > 0 && data[limit - 1] == kCr ? limit - 1 : limit;
  ends.cr = !ends.pc && std::memchr(data, kLf, limit) == nullptr &&
            std::memchr(data, kCr, crLimit) != nullptr;
  return ends;
}

const uint8_t* find(const uint8_t* from, const uint8_t* end, uint8_t byte) {
  return static_cast<const uint8_t*>(std::memchr(from, byte, static_cast<size_t>(end - from)));
}

// The line that starts at `start` of bytes held in memory, read as the
// splitter reads it: where its text ends and where the next line starts.
struct LineSpan {
  size_t end = 0;
  size_t next = 0;
};

LineSpan lineFrom(const uint8_t* data, size_t size, size_t start, LineEnds ends) {
  const uint8_t* last = data + size;
  if (ends.cr) {
    // CR ends a line, and so does an LF that comes after the first 64 KB.
    for (size_t i = start; i < size; ++i) {
      if (data[i] == kCr || data[i] == kLf) return {i, i + 1};
    }
  } else if (ends.pc) {
    for (const uint8_t* cr = data + start; (cr = find(cr, last, kCr)) != nullptr; ++cr) {
      const auto i = static_cast<size_t>(cr - data);
      if (i + 1 < size && data[i + 1] == kLf) return {i, i + 2};
    }
  } else if (const uint8_t* lf = find(data + start, last, kLf)) {
    const auto i = static_cast<size_t>(lf - data);
    const bool crBefore = i > start && data[i - 1] == kCr;  // dropped
    return {crBefore ? i - 1 : i, i + 1};
  }
  // The last line: 1Ah bytes that only the end of the file follows are the
  // end mark, not data.
  size_t end = size;
  while (end > start && data[end - 1] == kEndOfFile) --end;
  return {end, size};
}

}  // namespace

LineSplitter::LineSplitter(ByteSource& source) : source_(source), buffer_(kBufferSize) {}

// Reads more bytes after the unread ones; false when the source is empty.
bool LineSplitter::fill() {
  if (pos_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + pos_, end_ - pos_);
    end_ -= pos_;
    pos_ = 0;
  }
  if (end_ == buffer_.size()) return true;
  size_t got = source_.read(buffer_.data() + end_, buffer_.size() - end_);
  end_ += got;
  return got > 0;
}

// Fills the buffer with the first 64 KB (or the whole shorter file) and
// tells its line ends from them.
void LineSplitter::probeLineEnds() {
  while (end_ < kLineEndProbeSize && fill()) {
  }
  const LineEnds ends = lineEndsOf(buffer_.data(), end_);
  pcLineEnds_ = ends.pc;
  crLineEnds_ = ends.cr;
  probed_ = true;
}

bool LineSplitter::scan() {
  while (pos_ < end_) {
    uint8_t b = buffer_[pos_];
    if (pendingCr_) {
      pendingCr_ = false;
      if (b == kLf) {
        ++pos_;
        return true;
      }
      current_.push_back(static_cast<char>(kCr));
    }
    if (b == kEndOfFile) {
      // At the start of a line 1Ah ends the file (what follows is padding);
      // inside a line it is kept as data unless only the end of the file
      // comes after it, so a stray 1Ah loses nothing.
      if (!started_) {
        atEnd_ = true;
        return false;
      }
      ++pendingEof_;
      ++pos_;
      continue;
    }
    if (pendingEof_ > 0) {
      current_.append(pendingEof_, static_cast<char>(kEndOfFile));
      pendingEof_ = 0;
    }
    ++pos_;
    started_ = true;
    if (b == kCr && crLineEnds_) {
      return true;
    } else if (b == kCr) {
      pendingCr_ = true;
    } else if (b == kLf && !pcLineEnds_) {
      return true;
    } else if (b == kLf) {
      current_.push_back(static_cast<char>(b));
    } else {
      // Take the run of plain bytes at once.
      size_t stop = pos_;
      while (stop < end_ && !isSpecial(buffer_[stop])) ++stop;
      current_.append(reinterpret_cast<const char*>(buffer_.data()) + pos_ - 1, stop - pos_ + 1);
      pos_ = stop;
    }
  }
  return false;
}

bool LineSplitter::next(std::string& line) {
  if (!probed_) probeLineEnds();
  while (!atEnd_) {
    if (scan()) {
      line.swap(current_);
      current_.clear();
      started_ = false;
      return true;
    }
    if (!atEnd_ && !fill()) atEnd_ = true;
  }
  if (!started_) return false;
  if (pendingCr_) current_.push_back(static_cast<char>(kCr));
  pendingCr_ = false;
  pendingEof_ = 0;
  started_ = false;
  line.swap(current_);
  current_.clear();
  return true;
}

std::unique_ptr<TextReader> makeLineReader(std::unique_ptr<ByteSource> source) {
  return std::make_unique<SplitTextReader>(std::move(source));
}

size_t StringByteSource::read(uint8_t* buffer, size_t size) {
  size_t n = std::min(size, bytes_.size() - pos_);
  std::memcpy(buffer, bytes_.data() + pos_, n);
  pos_ += n;
  return n;
}

std::vector<std::string_view> splitLineViews(std::string_view bytes) {
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  const LineEnds ends = lineEndsOf(data, bytes.size());
  std::vector<std::string_view> lines;
  // Room for lines of 24 bytes and more: a count of the line ends first
  // would cost more than growing now and then.
  lines.reserve(bytes.size() / 24 + 1);
  // At a line start 1Ah ends the file.
  for (size_t at = 0; at < bytes.size() && data[at] != kEndOfFile;) {
    const LineSpan line = lineFrom(data, bytes.size(), at, ends);
    lines.push_back(bytes.substr(at, line.end - at));
    at = line.next;
  }
  return lines;
}

std::vector<std::string> splitLines(std::string_view bytes) {
  const std::vector<std::string_view> views = splitLineViews(bytes);
  return {views.begin(), views.end()};
}

}  // namespace korva
