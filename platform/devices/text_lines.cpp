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
// looks for a CR LF before the end mark, and for a CR in a file with no LF.
// Only a 1Ah at a line start (the
// start of the file or after an LF) ends the file; one inside a line is
// data, so the search goes on past it.
void LineSplitter::probeLineEnds() {
  while (end_ < kLineEndProbeSize && fill()) {
  }
  const uint8_t* data = buffer_.data();
  size_t limit = std::min(end_, kLineEndProbeSize);
  for (size_t i = 0; i < limit; ++i) {
    if (data[i] == kEndOfFile && (i == 0 || data[i - 1] == kLf)) break;
    if (data[i] == kCr && i + 1 < limit && data[i + 1] == kLf) {
      pcLineEnds_ = true;
      break;
    }
  }
  // A CR that ends a full probe may be followed by an LF beyond it.
  size_t crLimit =
      limit == kLineEndProbeSize && limit > 0 && data[limit - 1] == kCr ? limit - 1 : limit;
  crLineEnds_ = !pcLineEnds_ && std::memchr(data, kLf, limit) == nullptr &&
                std::memchr(data, kCr, crLimit) != nullptr;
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

std::vector<std::string> splitLines(const std::string& bytes) {
  StringByteSource source(bytes);
  LineSplitter splitter(source);
  std::vector<std::string> lines;
  std::string line;
  while (splitter.next(line)) lines.push_back(line);
  return lines;
}

}  // namespace korva
