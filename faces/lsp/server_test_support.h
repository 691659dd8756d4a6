#pragma once
// A server driven by messages in memory for the tests of the features:
// requests in, the replies and notifications it sent out.
#include <string>
#include <vector>

#include "faces/lsp/server.h"

namespace korva::lsp::testing {

constexpr const char* kUri = "file:///work/PROG.BAS";

// The program most feature tests read: a main part, two subroutines (one
// named by a remark on its first line, one by an apostrophe remark), a
// loop, a function and a DATA block.
inline const char* kProgram =
    "10 REM Main program\n"
    "20 GOSUB 1000: GOSUB 2000\n"
    "30 IF X THEN 20 ELSE 40\n"
    "40 DIM A%(5): FOR I=1 TO 5: A%(I)=I: NEXT I\n"
    "50 DEF FNS(Q)=Q*Q: PRINT FNS(3)\n"
    "60 END\n"
    "1000 REM Print the total\n"
    "1010 PRINT T: RETURN\n"
    "2000 ' Read the data\n"
    "2010 READ T: RESTORE 3000: RETURN\n"
    "3000 DATA 1,2\n"
    "3010 DATA 3\n";

class ServerHarness {
 public:
  ServerHarness() : server_([this](const std::string& m) { sent_.push_back(json::parse(m)); }) {
    call("initialize", {{"capabilities", json::object()}});
    notify("initialized", json::object());
  }

  // Sends a request and returns its reply (the whole message).
  json call(const std::string& method, const json& params) {
    json id = nextId_++;
    server_.receive(
        json{{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", params}}.dump());
    for (const auto& m : sent_) {
      if (m.contains("id") && m["id"] == id) return m;
    }
    return nullptr;
  }
  // The result of a request, or the error object when it failed.
  json result(const std::string& method, const json& params) {
    json reply = call(method, params);
    return reply.contains("result") ? reply["result"] : reply["error"];
  }
  void notify(const std::string& method, const json& params) {
    server_.receive(json{{"jsonrpc", "2.0"}, {"method", method}, {"params", params}}.dump());
  }
  void open(const std::string& text, const std::string& uri = kUri) {
    notify("textDocument/didOpen",
           {{"textDocument",
             {{"uri", uri}, {"languageId", "basic"}, {"version", 1}, {"text", text}}}});
  }
  // The parameters of a request at a place of the test document.
  static json at(long line, long character, const std::string& uri = kUri) {
    return {{"textDocument", {{"uri", uri}}},
            {"position", {{"line", line}, {"character", character}}}};
  }
  // The notifications with `method` sent so far.
  std::vector<json> notifications(const std::string& method) const {
    std::vector<json> out;
    for (const auto& m : sent_) {
      if (m.value("method", "") == method) out.push_back(m["params"]);
    }
    return out;
  }
  std::vector<json>& sent() { return sent_; }
  Server& server() { return server_; }

 private:
  std::vector<json> sent_;
  Server server_;
  long nextId_ = 1;
};

// "line:start-end" of each location, for short expectations.
inline std::vector<std::string> placesOf(const json& locations) {
  std::vector<std::string> out;
  for (const auto& l : locations) {
    const json& r = l.contains("range") ? l["range"] : l;
    out.push_back(std::to_string(r["start"]["line"].get<long>()) + ":" +
                  std::to_string(r["start"]["character"].get<long>()) + "-" +
                  std::to_string(r["end"]["character"].get<long>()));
  }
  return out;
}

}  // namespace korva::lsp::testing
