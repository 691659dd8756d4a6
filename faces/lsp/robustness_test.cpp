// Every request at every place of odd programs is answered, with a result
// or the protocol's error, and the server goes on.
#include <gtest/gtest.h>

#include "faces/lsp/server_test_support.h"

namespace korva::lsp {
namespace {

using testing::kUri;
using testing::ServerHarness;

// Each method is called with the same kind of parameters, including those that work on the whole
// document and need no position.
const char* kMethods[] = {
    "textDocument/definition",
    "textDocument/references",
    "textDocument/hover",
    "textDocument/prepareRename",
    "textDocument/rename",
    "textDocument/completion",
    "textDocument/prepareCallHierarchy",
    "textDocument/documentSymbol",
    "textDocument/codeLens",
    "textDocument/foldingRange",
    "textDocument/semanticTokens/full",
    "textDocument/codeAction",
    "textDocument/inlayHint",
};

// One object serves all methods: newName is for rename, context for references and code actions,
// range for inlay hints.
json paramsFor(const std::string& method, long line, long character) {
  json p = ServerHarness::at(line, character);
  // The length of the method's name picks the value: textDocument/rename has 19 characters and
  // gets 100, a line number.
  p["newName"] = method.size() % 2 ? "100" : "Q";
  p["context"] = {{"includeDeclaration", true}, {"diagnostics", json::array()}};
  // The range ends two lines below its start, so near the end of a program it runs past the last
  // line, and from line -1 it starts before the first.
  p["range"] = {{"start", {{"line", line}, {"character", character}}},
                {"end", {{"line", line + 2}, {"character", 0}}}};
  return p;
}

TEST(Robustness, EveryRequestAtEveryPlaceOfOddProgramsIsAnswered) {
  // The programs are empty, cut off in mid-statement, without line numbers, numbered above 65529,
  // lacking operands, or with lines repeated and out of order.
  const std::string programs[] = {
      "",
      "\x1a",
      "10",
      "10 GOTO",
      "PRINT 1\n10 END",
      "65530 GOTO 65530\n70000 GOSUB 1",
      "10 ON X GOSUB ,,\n20 IF THEN ELSE\n30 DEF FN\n40 DIM\n50 FOR\n60 NEXT\n70 WEND",
      "10 :::: : '\n20 REM\n30 DATA\n40 \"",
      "10 GOSUB 10: RETURN 10\n10 GOTO 10\n5 GOSUB 10",
      "10 A(1,2,3)=FNQ(A$(B%(C#)))\n20 SWAP A, B: READ X\n30 LINE INPUT #1, L$",
      [] {
        // An unclosed string of 300 characters at three UTF-8 bytes each: the line has 310
        // characters but 910 bytes, so mixing up the two counts would show. Character 40 falls
        // inside it, 400 behind it.
        std::string line = "10 PRINT \"";
        for (int i = 0; i < 300; ++i) line += "\xe2\x94\x82";  // a PC box character
        return line + "\n20 GOTO 10";
      }(),
  };
  for (const auto& program : programs) {
    // A new server for each program, so that one program's documents cannot affect the next.
    ServerHarness h;
    h.open(program);
    h.server().settle();
    long lines = static_cast<long>(std::count(program.begin(), program.end(), '\n')) + 1;
    for (const std::string method : kMethods) {
      for (long line = -1; line <= lines + 1; ++line) {
        for (long character : {-1L, 0L, 1L, 3L, 8L, 12L, 40L, 400L}) {
          json reply = h.call(method, paramsFor(method, line, character));
          // An error is as good as a result here; what matters is that a reply comes.
          EXPECT_TRUE(reply.contains("result") || reply.contains("error"))
              << method << " at " << line << ":" << character << " of " << program;
        }
      }
    }
    // After all those calls the same server must still give a proper result.
    EXPECT_FALSE(h.result("textDocument/definition", ServerHarness::at(0, 0)).is_object());
  }
}

TEST(Robustness, ChangesOfEveryShapeLeaveTheServerAnswering) {
  ServerHarness h;
  h.open("10 GOTO 20\n20 END\n");
  // The changes run one after another on the same document, so each meets what the earlier ones
  // left. The first four have the protocol's shape, though some positions lie outside the text;
  // the last two have a text that is no string and a range that is no object.
  const json changes[] = {
      json::array({{{"text", ""}}}),
      json::array({{{"range",
                     {{"start", {{"line", 0}, {"character", 0}}},
                      {"end", {{"line", 0}, {"character", 0}}}}},
                    {"text", "5 GOSUB 20\n"}}}),
      json::array({{{"range",
                     {{"start", {{"line", 0}, {"character", 99}}},
                      {"end", {{"line", 1}, {"character", 99}}}}},
                    {"text", ""}}}),
      json::array({{{"range",
                     {{"start", {{"line", -3}, {"character", 0}}},
                      {"end", {{"line", 0}, {"character", 0}}}}},
                    {"text", "x"}}}),
      json::array({{{"text", 5}}}),
      json::array({{{"range", "everywhere"}, {"text", "x"}}}),
  };
  // The version rises with each change, as the protocol asks.
  long version = 2;
  for (const auto& c : changes) {
    h.notify("textDocument/didChange",
             {{"textDocument", {{"uri", kUri}, {"version", version++}}}, {"contentChanges", c}});
    // A hover needs the document open and its view rebuilt, so a result shows that the change,
    // taken or refused, left both possible.
    json reply = h.call("textDocument/hover", ServerHarness::at(0, 1));
    EXPECT_TRUE(reply.contains("result")) << c.dump();
  }
}

}  // namespace
}  // namespace korva::lsp
