/*
 * Feeds MessageReader from strings cut into pieces of a chosen size and checks the bodies and
 * statuses it gives back, along with the text frameMessage() makes. The cases cover split input, a
 * header without a length, a body cut short and a body over the size limit.
 */
#include "faces/lsp/json_rpc.h"

#include <gtest/gtest.h>

namespace korva::lsp {
namespace {

// A source handing out the bytes a few at a time, as a pipe may.
MessageReader::Source piecewise(std::string bytes, size_t piece) {
  // std::function copies what it holds, so text and position are shared: a copy of the source goes
  // on where the other stopped.
  auto data = std::make_shared<std::string>(std::move(bytes));
  auto pos = std::make_shared<size_t>(0);
  return [data, pos, piece](char* buffer, size_t size) -> size_t {
    // Once the text is used up this is 0, which the reader takes as the end of the input.
    size_t n = std::min({piece, size, data->size() - *pos});
    data->copy(buffer, n, *pos);
    *pos += n;
    return n;
  };
}

TEST(JsonRpc, ReadsFramedMessagesWhateverPiecesTheyComeIn) {
  std::string two = frameMessage({{"id", 1}}) + "Content-Type: application/vscode-jsonrpc\r\n" +
                    "content-length: 9\r\n\r\n{\"id\":22}";
  // Pieces of 1 and 3 split headers and bodies, while 1000 brings both messages in one read, so
  // the second must come from the buffer.
  for (size_t piece : {1, 3, 1000}) {
    MessageReader reader(piecewise(two, piece));
    auto a = reader.next();
    ASSERT_EQ(a.status, MessageReader::Status::Message);
    EXPECT_EQ(a.body, "{\"id\":1}");
    auto b = reader.next();
    ASSERT_EQ(b.status, MessageReader::Status::Message);
    EXPECT_EQ(b.body, "{\"id\":22}");
    EXPECT_EQ(reader.next().status, MessageReader::Status::End);
  }
}

TEST(JsonRpc, AHeaderWithoutLengthIsToldAndTheNextMessageStillRead) {
  MessageReader reader(piecewise("X-Thing: 1\r\n\r\nContent-Length: 2\r\n\r\n{}", 5));
  auto bad = reader.next();
  EXPECT_EQ(bad.status, MessageReader::Status::BadHeader);
  EXPECT_NE(bad.error.find("Content-Length"), std::string::npos);
  auto good = reader.next();
  ASSERT_EQ(good.status, MessageReader::Status::Message);
  EXPECT_EQ(good.body, "{}");
}

TEST(JsonRpc, AMessageCutShortEndsTheInput) {
  MessageReader reader(piecewise("Content-Length: 20\r\n\r\n{\"id\"", 4));
  EXPECT_EQ(reader.next().status, MessageReader::Status::End);
}

TEST(JsonRpc, FramesWithTheLengthInBytes) {
  // The two-byte letter makes the body 10 bytes long though it has 9 characters.
  EXPECT_EQ(frameMessage({{"a", "\xc3\xa9"}}), "Content-Length: 10\r\n\r\n{\"a\":\"\xc3\xa9\"}");
}

}  // namespace
}  // namespace korva::lsp

namespace korva::lsp {
namespace {

TEST(JsonRpc, AMessageTooLongIsPassedOverAndTheNextOneRead) {
  // 67108865 is 64 * 1024 * 1024 + 1, the smallest length that is refused.
  std::string huge = "Content-Length: 67108865\r\n\r\n" + std::string(67108865, ' ');
  MessageReader reader(piecewise(huge + frameMessage({{"id", 3}}), 1 << 20));
  EXPECT_EQ(reader.next().status, MessageReader::Status::BadHeader);
  auto next = reader.next();
  ASSERT_EQ(next.status, MessageReader::Status::Message);
  EXPECT_EQ(next.body, "{\"id\":3}");
}

}  // namespace
}  // namespace korva::lsp
