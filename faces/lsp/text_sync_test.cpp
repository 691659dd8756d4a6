#include "faces/lsp/text_sync.h"

#include <gtest/gtest.h>

#include <fstream>

#include "faces/lsp/server_test_support.h"
#include "formats/tokenised/tokenised_fixture.h"

namespace korva::lsp {
namespace {

using testing::kUri;
using testing::ServerHarness;

using Lines = std::vector<std::string>;

TEST(TextSync, AppliesIncrementalChangesAsTheEditorSendsThem) {
  struct Case {
    const char* name;
    TextRange range;
    std::string text;
    Lines after;
  };
  const Lines before = {"10 PRINT 1", "20 GOTO 10", "30 END"};
  const Case cases[] = {
      {"typing in a line", {1, 8, 1, 10}, "30", {"10 PRINT 1", "20 GOTO 30", "30 END"}},
      {"a new line",
       {0, 10, 0, 10},
       "\n15 STOP",
       {"10 PRINT 1", "15 STOP", "20 GOTO 10", "30 END"}},
      {"joining lines", {0, 10, 1, 0}, ": ", {"10 PRINT 1: 20 GOTO 10", "30 END"}},
      {"a range to the end", {1, 0, 3, 0}, "", {"10 PRINT 1", ""}},
      {"CR LF in the text",
       {2, 6, 2, 6},
       "\r\n40 END",
       {"10 PRINT 1", "20 GOTO 10", "30 END", "40 END"}},
  };
  for (const auto& c : cases) {
    auto after = applyChange(before, c.range, c.text);
    ASSERT_TRUE(after) << c.name;
    EXPECT_EQ(*after, c.after) << c.name;
  }
  EXPECT_FALSE(applyChange(before, {5, 0, 5, 0}, "x"));
  EXPECT_FALSE(applyChange(before, {1, 4, 1, 2}, "x"));
}

TEST(TextSync, IncrementalChangesThroughTheServerMoveTheAnswers) {
  ServerHarness h;
  h.open("10 GOTO 20\n20 END\n");
  // "20 END" becomes "25 END"; then line 10 is changed to jump there.
  h.notify(
      "textDocument/didChange",
      {{"textDocument", {{"uri", kUri}, {"version", 2}}},
       {"contentChanges",
        {{{"range",
           {{"start", {{"line", 1}, {"character", 0}}}, {"end", {{"line", 1}, {"character", 2}}}}},
          {"text", "25"}},
         {{"range",
           {{"start", {{"line", 0}, {"character", 8}}}, {"end", {{"line", 0}, {"character", 10}}}}},
          {"text", "25"}}}}});
  json def = h.result("textDocument/definition", ServerHarness::at(0, 9));
  EXPECT_EQ(testing::placesOf(def), Lines{"1:0-2"});
}

TEST(TextSync, AChangeOutsideTheDocumentIsToldAndLeavesItAsItWas) {
  ServerHarness h;
  h.open("10 GOTO 10\n");
  h.notify(
      "textDocument/didChange",
      {{"textDocument", {{"uri", kUri}, {"version", 2}}},
       {"contentChanges",
        {{{"range",
           {{"start", {{"line", 7}, {"character", 0}}}, {"end", {{"line", 7}, {"character", 1}}}}},
          {"text", "x"}}}}});
  ASSERT_EQ(h.notifications("window/showMessage").size(), 1u);
  EXPECT_FALSE(h.result("textDocument/definition", ServerHarness::at(0, 8)).is_null());
}

TEST(TextSync, ClosingADocumentClearsItsDiagnostics) {
  ServerHarness h;
  h.open("10 GOTO 20\n");
  h.server().settle();
  h.notify("textDocument/didClose", {{"textDocument", {{"uri", kUri}}}});
  auto published = h.notifications("textDocument/publishDiagnostics");
  ASSERT_EQ(published.size(), 2u);
  EXPECT_TRUE(published[1]["diagnostics"].empty());
  EXPECT_FALSE(h.server().hasPendingChanges());
}

// The PC characters the editor shows as Unicode are one column each.
TEST(TextSync, ColumnsCountPcCharactersAsTheEditorCountsThem) {
  ServerHarness h;
  h.open("10 PRINT \"\xc3\xa9\xe2\x94\x80\xf0\x9f\x98\x80\": GOTO 10\n");
  // é and ─ are one unit each, the emoji two: GOTO's operand is at 22.
  json def = h.result("textDocument/definition", ServerHarness::at(0, 23));
  EXPECT_EQ(testing::placesOf(def), Lines{"0:0-2"});
}

// A program saved tokenised is read from its file, as its text,
// read-only; the editor's bytes of it are not read.
TEST(TextSync, ATokenisedProgramOpensReadOnlyAsItsText) {
  std::string path = ::testing::TempDir() + "/TOKEN.BAS";
  {
    // 10 GOTO 10: GOTO is 89h, a line number 0Eh and its two bytes.
    std::ofstream out(path, std::ios::binary);
    out << fixture::program({{10, std::string("\x89 \x0E\x0A", 4) + '\0'}});
  }
  ServerHarness h;
  std::string uri = "file://" + path;
  h.open("\xc3\xbf garbage", uri);
  json text = h.result("korvatex/programText", {{"textDocument", {{"uri", uri}}}});
  EXPECT_EQ(text["text"], "10 GOTO 10\n");
  EXPECT_TRUE(text["readOnly"].get<bool>());
  h.server().settle();
  auto diagnostics = h.notifications("textDocument/publishDiagnostics")[0]["diagnostics"];
  ASSERT_FALSE(diagnostics.empty());
  EXPECT_NE(diagnostics[0]["message"].get<std::string>().find("tokenised program"),
            std::string::npos);
  json def = h.result("textDocument/definition", ServerHarness::at(0, 8, uri));
  EXPECT_EQ(testing::placesOf(def), Lines{"0:0-2"});
  json rename = h.call("textDocument/rename", [&] {
    json p = ServerHarness::at(0, 8, uri);
    p["newName"] = "20";
    return p;
  }());
  EXPECT_TRUE(rename.contains("error"));
  EXPECT_TRUE(h.result("textDocument/codeAction", {{"textDocument", {{"uri", uri}}},
                                                   {"range",
                                                    {{"start", {{"line", 0}, {"character", 0}}},
                                                     {"end", {{"line", 0}, {"character", 0}}}}},
                                                   {"context", {{"diagnostics", json::array()}}}})
                  .empty());
}

// The text of a tokenised program is its strings' bytes: in UTF-8 when
// they all are (by the rule for every program), else PC characters. Either
// way the editor is given the characters once.
TEST(TextSync, ATokenisedProgramsTextIsInItsOwnCharacterSet) {
  struct Case {
    const char* name;
    std::string string;  // the bytes between the quotes
  };
  const Case cases[] = {
      {"UTF8TOK.BAS",
       "Gr\xC3\xB6\xC3\x9F"
       "e"},
      {"PCTOK.BAS",
       "Gr\x94\xE1"
       "e"},
  };
  for (const Case& c : cases) {
    std::string path = ::testing::TempDir() + "/" + c.name;
    {
      // 10 PRINT "...": PRINT is 91h.
      std::ofstream out(path, std::ios::binary);
      out << fixture::program({{10, "\x91 \"" + c.string + "\"" + '\0'}});
    }
    ServerHarness h;
    std::string uri = "file://" + path;
    h.open("", uri);
    json text = h.result("korvatex/programText", {{"textDocument", {{"uri", uri}}}});
    EXPECT_EQ(text["text"], "10 PRINT \"Größe\"\n") << c.name;
  }
}

}  // namespace
}  // namespace korva::lsp

namespace korva::lsp {
namespace {

// A program as saved on a PC: CR LF lines, blank lines LOAD skips, and the
// end byte 1Ah, after which nothing is read.
TEST(TextSync, BlankLinesAndTheEndByteAreReadAsTheInterpreterLoads) {
  ServerHarness h;
  h.open("10 GOSUB 30\r\n\r\n   \r\n30 RETURN\r\n\x1a");
  h.server().settle();
  EXPECT_TRUE(h.notifications("textDocument/publishDiagnostics")[0]["diagnostics"].empty());
  EXPECT_EQ(testing::placesOf(h.result("textDocument/definition", ServerHarness::at(0, 9))),
            std::vector<std::string>{"3:0-2"});
}

}  // namespace
}  // namespace korva::lsp
