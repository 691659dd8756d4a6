// The language server as a client meets it: a recorded session replayed
// against `korvatex lsp`, message by message.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "tests/harness.h"

namespace korva::test {
namespace {

using json = nlohmann::json;

// Plays whole sessions into the language server and judges what it wrote, its exit status and the
// disk. The input is built completely before the server starts, so no request can depend on an
// earlier answer. Requests get their Content-Length header from framed, which counts the bytes of
// the body, and messagesOf takes the same framing off the output.
std::string framed(const std::string& body) {
  return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// Turns a written \r or \n into the real character and leaves other backslashes alone. A doubled
// backslash is not an escape: its second half still joins with a following r or n.
std::string unescaped(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == 'r' || text[i + 1] == 'n')) {
      out += text[++i] == 'r' ? '\r' : '\n';
    } else {
      out += text[i];
    }
  }
  return out;
}

// The messages of the server's output, in order.
std::vector<json> messagesOf(const std::string& output) {
  std::vector<json> out;
  size_t pos = 0;
  while (pos < output.size()) {
    size_t end = output.find("\r\n\r\n", pos);
    // Output left over without a complete header is dropped here; a lost message then shows as a
    // wrong count in the caller.
    if (end == std::string::npos) break;
    // Takes Content-Length to be the first header. For a length of 17 the colon is at 14 and the
    // blank line at 18, so the body starts at 22 and the next message at 39.
    size_t colon = output.find(':', pos);
    size_t length = std::stoul(output.substr(colon + 1, end - colon - 1));
    out.push_back(json::parse(output.substr(end + 4, length)));
    pos = end + 4 + length;
  }
  return out;
}

struct Transcript {
  std::string input;
  std::vector<json> expected;
  int status = 0;
};

// The first three characters of a line say what it is: a message to send, raw input, an expected
// answer or the exit status. Other lines are passed over. A file that cannot be opened gives an
// empty transcript, which the test must catch.
Transcript readTranscript(const std::string& path) {
  std::ifstream in(path);
  Transcript t;
  std::string line;
  while (std::getline(in, line)) {
    std::string rest = line.size() > 3 ? line.substr(3) : "";
    // The message is written out again by dump, so the length is counted on that form and not on
    // the spacing in the transcript.
    if (line.rfind("-> ", 0) == 0) t.input += framed(json::parse(rest).dump());
    // Raw input gets no header, so the transcript can hold framing of its own.
    if (line.rfind("~> ", 0) == 0) t.input += unescaped(rest);
    if (line.rfind("<- ", 0) == 0) t.expected.push_back(json::parse(rest));
    if (line.rfind("== ", 0) == 0) t.status = std::stoi(rest);
  }
  return t;
}

TEST(LanguageServer, ARecordedSessionGetsTheRecordedAnswers) {
  Transcript t = readTranscript(KORVA_SOURCE_DIR "/tests/lsp/session.transcript");
  ASSERT_FALSE(t.expected.empty());
  Sandbox box;
  CommandResult r = box.command({"lsp"}, t.input);
  std::vector<json> got = messagesOf(r.out);
  // The counts must agree before the loop indexes both lists.
  ASSERT_EQ(got.size(), t.expected.size()) << r.out;
  for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], t.expected[i]) << "message " << i;
  EXPECT_EQ(r.exitCode, t.status);
  EXPECT_EQ(r.err, "");
}

TEST(LanguageServer, EndsWithOneWithoutAShutdownRequestAndZeroAfterOne) {
  Sandbox box;
  std::string init = framed(R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{}})");
  std::string shutdown = framed(R"({"jsonrpc":"2.0","id":2,"method":"shutdown"})");
  std::string exit = framed(R"({"jsonrpc":"2.0","method":"exit"})");
  // Whether the session ends by an exit message or by the end of the input makes no difference;
  // the shutdown request decides the status.
  EXPECT_EQ(box.command({"lsp"}, init).exitCode, 1);
  EXPECT_EQ(box.command({"lsp"}, init + exit).exitCode, 1);
  EXPECT_EQ(box.command({"lsp"}, init + shutdown).exitCode, 0);
  EXPECT_EQ(box.command({"lsp"}, init + shutdown + exit).exitCode, 0);
}

// The server writes nothing to disk: the scratch folder stays empty
// after a session that opens, changes and renames.
TEST(LanguageServer, WritesNoFile) {
  Sandbox box;
  std::string uri = "file://" + box.path("PROG.BAS");
  box.write("PROG.BAS", "10 GOTO 10\r\n");
  // The opened text ends in LF and the file on disk in CR LF, so writing the text back would show.
  // Positions count from zero: character 8 is the first digit of the jump target.
  std::string input =
      framed(R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{}})") +
      framed(json{
          {"jsonrpc", "2.0"},
          {"method", "textDocument/didOpen"},
          {"params", {{"textDocument", {{"uri", uri}, {"version", 1}, {"text", "10 GOTO 10\n"}}}}}}
                 .dump()) +
      framed(json{{"jsonrpc", "2.0"},
                  {"id", 2},
                  {"method", "textDocument/rename"},
                  {"params",
                   {{"textDocument", {{"uri", uri}}},
                    {"position", {{"line", 0}, {"character", 8}}},
                    {"newName", "20"}}}}
                 .dump()) +
      framed(R"({"jsonrpc":"2.0","id":3,"method":"shutdown"})") +
      framed(R"({"jsonrpc":"2.0","method":"exit"})");
  CommandResult r = box.command({"lsp"}, input);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(box.read("PROG.BAS"), "10 GOTO 10\r\n");
  std::vector<std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(box.dir()))
    files.push_back(e.path().filename());
  EXPECT_EQ(files, std::vector<std::string>{"PROG.BAS"});
}

}  // namespace
}  // namespace korva::test
