/*
 * Cuts a stream of bytes into messages by their length headers, and frames outgoing messages the
 * same way. next() takes a header through readHeader(), gets the length from contentLength() and
 * then waits for that many bytes of body, with fill() fetching more input whenever the buffer runs
 * short. Unread bytes sit in buffer_ from pos_ on, so what follows a message stays there for the
 * next call.
 */
#include "faces/lsp/json_rpc.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>

namespace korva::lsp {

namespace {

constexpr std::string_view kHeaderEnd = "\r\n\r\n";
constexpr std::string_view kLengthField = "content-length:";
// A header longer than this is not a header of the protocol.
constexpr size_t kLongestHeader = 4096;
// A message longer than this is refused rather than held in memory.
constexpr size_t kLongestMessage = 64 * 1024 * 1024;

char lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The length the header gives; npos when it gives none that can be read.
size_t contentLength(const std::string& header) {
  size_t start = 0;
  while (start < header.size()) {
    size_t end = header.find("\r\n", start);
    if (end == std::string::npos) end = header.size();
    std::string_view field(header.data() + start, end - start);
    // The field must be longer than the name, so "Content-Length:" with nothing after it does not
    // count as a length.
    bool isLength = field.size() > kLengthField.size();
    for (size_t i = 0; isLength && i < kLengthField.size(); ++i) {
      isLength = lower(field[i]) == kLengthField[i];
    }
    if (isLength) {
      field.remove_prefix(kLengthField.size());
      while (!field.empty() && field.front() == ' ') field.remove_prefix(1);
      while (!field.empty() && field.back() == ' ') field.remove_suffix(1);
      size_t value = 0;
      auto [ptr, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
      // The first length field decides. A value such as "12x", or one too large for size_t, gives
      // npos at once and later fields are not looked at.
      if (ec != std::errc() || ptr != field.data() + field.size()) return std::string::npos;
      return value;
    }
    start = end + 2;
  }
  return std::string::npos;
}

}  // namespace

bool MessageReader::fill() {
  // Bytes already handed out are dropped before more are added, which moves the rest: an offset
  // into buffer_ taken before this call no longer holds.
  if (pos_ > 0) {
    buffer_.erase(0, pos_);
    pos_ = 0;
  }
  char chunk[64 * 1024];
  size_t n = source_(chunk, sizeof chunk);
  if (n == 0) return false;
  buffer_.append(chunk, n);
  return true;
}

bool MessageReader::readHeader(std::string& header) {
  for (;;) {
    size_t end = buffer_.find(kHeaderEnd, pos_);
    if (end != std::string::npos) {
      header.assign(buffer_, pos_, end - pos_);
      pos_ = end + kHeaderEnd.size();
      return true;
    }
    // With no end in sight past the limit, the buffered bytes are given up as one header, so the
    // buffer does not go on growing.
    if (buffer_.size() - pos_ > kLongestHeader) {
      header.assign(buffer_, pos_, std::string::npos);
      pos_ = buffer_.size();
      return true;
    }
    if (!fill()) return false;
  }
}

MessageReader::Result MessageReader::next() {
  std::string header;
  if (!readHeader(header)) return {Status::End, {}, {}};
  size_t length = contentLength(header);
  if (length == std::string::npos) {
    return {Status::BadHeader, {}, "the header has no Content-Length that can be read"};
  }
  if (length > kLongestMessage) {
    // Its bytes are passed over, so that the next message is read whole.
    for (size_t left = length;;) {
      size_t here = std::min(left, buffer_.size() - pos_);
      pos_ += here;
      left -= here;
      if (left == 0 || !fill()) break;
    }
    return {Status::BadHeader, {}, "the message is longer than the server takes"};
  }
  while (buffer_.size() - pos_ < length) {
    // Input that ends inside a body gives End, not a part of the message.
    if (!fill()) return {Status::End, {}, {}};
  }
  Result result{Status::Message, buffer_.substr(pos_, length), {}};
  pos_ += length;
  return result;
}

std::string frameMessage(const nlohmann::json& message) {
  // With the replace handler, bytes that are not valid UTF-8 become U+FFFD; the default handler
  // would throw.
  return frameMessage(message.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

std::string frameMessage(const std::string& body) {
  return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

MessageReader::Source descriptorSource(int fd) {
  return [fd](char* buffer, size_t size) -> size_t {
    for (;;) {
      ssize_t n = ::read(fd, buffer, size);
      if (n >= 0) return static_cast<size_t>(n);
      // A read broken off by a signal is tried again; another error counts as the end of the
      // input.
      if (errno != EINTR) return 0;
    }
  };
}

}  // namespace korva::lsp
