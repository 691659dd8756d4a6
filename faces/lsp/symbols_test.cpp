#include "faces/lsp/symbols.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "faces/lsp/navigation_test_support.h"

namespace korva::lsp {
namespace {

using testing::ProgramHarness;
using testing::ServerHarness;

TEST(Symbols, RoutinesByTheirRemarkFunctionsAndDataBlocks) {
  ProgramHarness h;
  json symbols =
      h.result("textDocument/documentSymbol", {{"textDocument", {{"uri", testing::kUri}}}});
  std::vector<std::string> got;
  for (const auto& s : symbols) {
    got.push_back(s["name"].get<std::string>() + " " + std::to_string(s["kind"].get<int>()) + " " +
                  std::to_string(s["range"]["start"]["line"].get<long>()) + "-" +
                  std::to_string(s["range"]["end"]["line"].get<long>()));
  }
  EXPECT_EQ(got,
            (std::vector<std::string>{"FNS 6 4-4", "1000 Print the total 12 6-7",
                                      "2000 Read the data 12 8-9", "DATA 3000-3010 14 10-11"}));
}

TEST(Symbols, AnEventTrapHandlerIsARoutineAndOneWithoutRemarkHasItsNumber) {
  ServerHarness h;
  h.open("10 ON TIMER(1) GOSUB 100\n20 GOTO 20\n100 BEEP: RETURN\n");
  json symbols =
      h.result("textDocument/documentSymbol", {{"textDocument", {{"uri", testing::kUri}}}});
  ASSERT_EQ(symbols.size(), 1u);
  EXPECT_EQ(symbols[0]["name"], "100");
}

TEST(Symbols, WorkspaceSymbolsCoverTheFolderAndTheOpenDocuments) {
  std::string folder = ::testing::TempDir() + "/lsp-workspace";
  std::filesystem::create_directories(folder + "/sub");
  std::ofstream(folder + "/sub/OTHER.BAS")
      << "10 GOSUB 100\r\n20 END\r\n100 REM Draw the board\r\n110 RETURN\r\n\x1a";
  std::ofstream(folder + "/NOTES.TXT") << "10 GOSUB 100\n100 REM Draw nothing\n110 RETURN\n";
  ServerHarness h;
  h.notify("workspace/didChangeConfiguration", {{"settings", json::object()}});
  // The root comes with initialize; a second harness starts with it.
  std::vector<json> sent;
  Server server([&](const std::string& m) { sent.push_back(json::parse(m)); });
  server.receive(
      json{{"jsonrpc", "2.0"},
           {"id", 1},
           {"method", "initialize"},
           {"params", {{"rootUri", "file://" + folder}, {"capabilities", json::object()}}}}
          .dump());
  server.receive(json{
      {"jsonrpc", "2.0"},
      {"method", "textDocument/didOpen"},
      {"params",
       {{"textDocument", {{"uri", testing::kUri}, {"version", 1}, {"text", testing::kProgram}}}}}}
                     .dump());
  server.receive(json{{"jsonrpc", "2.0"},
                      {"id", 2},
                      {"method", "workspace/symbol"},
                      {"params", {{"query", "draw"}}}}
                     .dump());
  server.receive(json{{"jsonrpc", "2.0"},
                      {"id", 3},
                      {"method", "workspace/symbol"},
                      {"params", {{"query", "TOTAL"}}}}
                     .dump());
  std::vector<std::string> draw, total;
  for (const auto& m : sent) {
    if (m.value("id", 0) == 2)
      for (const auto& s : m["result"])
        draw.push_back(s["name"].get<std::string>() + " in " +
                       s["containerName"].get<std::string>());
    if (m.value("id", 0) == 3)
      for (const auto& s : m["result"])
        total.push_back(s["name"].get<std::string>() + " in " +
                        s["containerName"].get<std::string>());
  }
  EXPECT_EQ(draw, std::vector<std::string>{"100 Draw the board in OTHER.BAS"});
  EXPECT_EQ(total, std::vector<std::string>{"1000 Print the total in PROG.BAS"});
}

// The symbols of the folder's programs for a query, with where each is
// selected: "NAME in FILE at LINE:CHARACTER".
std::vector<std::string> folderSymbols(const std::string& folder, const std::string& query) {
  std::vector<json> sent;
  Server server([&](const std::string& m) { sent.push_back(json::parse(m)); });
  server.receive(
      json{{"jsonrpc", "2.0"},
           {"id", 1},
           {"method", "initialize"},
           {"params", {{"rootUri", "file://" + folder}, {"capabilities", json::object()}}}}
          .dump());
  server.receive(json{
      {"jsonrpc", "2.0"}, {"id", 2}, {"method", "workspace/symbol"}, {"params", {{"query", query}}}}
                     .dump());
  std::vector<std::string> out;
  for (const auto& m : sent) {
    if (m.value("id", 0) != 2) continue;
    for (const auto& s : m["result"]) {
      const json& start = s["location"]["range"]["start"];
      out.push_back(s["name"].get<std::string>() + " in " + s["containerName"].get<std::string>() +
                    " at " + std::to_string(start["line"].get<long>()) + ":" +
                    std::to_string(start["character"].get<long>()));
    }
  }
  std::sort(out.begin(), out.end());
  return out;
}

// A program of the folder saved in UTF-8 (here with a byte-order mark) is
// read as the editor would send it: its remarks named as written, its
// places in the editor's characters, as those of the same program in PC
// bytes.
TEST(Symbols, AFolderProgramInUtf8IsReadAsTheEditorShowsIt) {
  std::string folder = ::testing::TempDir() + "/lsp-workspace-charsets";
  std::filesystem::create_directories(folder);
  std::ofstream(folder + "/UTF.BAS") << "\xEF\xBB\xBF"
                                        "10 PRINT \"Gr\xC3\xB6\xC3\x9F"
                                        "e\": DEF FNA(X)=X: GOSUB 100\r\n20 END\r\n"
                                        "100 REM Gr\xC3\xB6\xC3\x9F"
                                        "e zeichnen\r\n110 RETURN\r\n";
  std::ofstream(folder + "/PC.BAS") << "10 PRINT \"Gr\x94\xE1"
                                       "e\": DEF FNA(X)=X: GOSUB 100\r\n20 END\r\n"
                                       "100 REM Gr\x94\xE1"
                                       "e zeichnen\r\n110 RETURN\r\n";
  EXPECT_EQ(folderSymbols(folder, "zeichnen"),
            (std::vector<std::string>{"100 Größe zeichnen in PC.BAS at 2:0",
                                      "100 Größe zeichnen in UTF.BAS at 2:0"}));
  EXPECT_EQ(folderSymbols(folder, "FNA"),
            (std::vector<std::string>{"FNA in PC.BAS at 0:22", "FNA in UTF.BAS at 0:22"}));
}

}  // namespace
}  // namespace korva::lsp
