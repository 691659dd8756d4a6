#pragma once
// The transport of the language server: messages framed as the protocol
// frames them, a header "Content-Length: N" (other header fields are
// read and ignored), an empty line, then N bytes of JSON.
#include <cstddef>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

namespace korva::lsp {

// Reads framed messages from a source of bytes.
class MessageReader {
 public:
  // Fills up to `size` bytes; 0 at the end of the input.
  using Source = std::function<size_t(char* buffer, size_t size)>;
  explicit MessageReader(Source source) : source_(std::move(source)) {}

  enum class Status { Message, BadHeader, End };
  struct Result {
    Status status = Status::End;
    std::string body;   // a message's JSON text
    std::string error;  // what was wrong with a header
  };

  // The next message; blocks until it is whole or the input ends.
  Result next();
  // Bytes already read that belong to the next message.
  bool hasBuffered() const { return pos_ < buffer_.size(); }

 private:
  bool fill();
  bool readHeader(std::string& header);

  Source source_;
  std::string buffer_;
  size_t pos_ = 0;
};

// A message framed for the output.
std::string frameMessage(const nlohmann::json& message);
std::string frameMessage(const std::string& body);

// A source reading a file descriptor (standard input).
MessageReader::Source descriptorSource(int fd);

}  // namespace korva::lsp
