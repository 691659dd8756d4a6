/*
 * Drives a Server with JSON messages and checks what it hands to its sender, the errors it answers
 * with and the exit status it ends on. Tests of the time before and during initialize build a bare
 * Server and collect its messages themselves. The others use ServerHarness, whose constructor has
 * already sent initialize and initialized. Opening or changing a document only marks it as
 * waiting, so a test that looks at diagnostics first calls settle or sends a request that needs
 * the document.
 */
#include "faces/lsp/server.h"

#include <gtest/gtest.h>

#include "faces/lsp/server_test_support.h"

namespace korva::lsp {
namespace {

using testing::kUri;
using testing::ServerHarness;

// 0 stands for a reply without an error, so a request that unexpectedly succeeds shows up as a
// plain mismatch with the expected code.
int errorCode(const json& reply) {
  return reply.contains("error") ? reply["error"]["code"].get<int>() : 0;
}

TEST(Dispatch, InitializeAnnouncesTheFeaturesAndIncrementalSync) {
  std::vector<json> sent;
  Server server([&](const std::string& m) { sent.push_back(json::parse(m)); });
  server.receive(R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"capabilities":{}}})");
  ASSERT_EQ(sent.size(), 1u);
  // A reference into the first message: it holds only while nothing more is added to the vector,
  // so no further message may be sent in this test.
  const json& caps = sent[0]["result"]["capabilities"];
  // 2 is the protocol's incremental sync, where the editor sends edits rather than the whole text.
  EXPECT_EQ(caps["textDocumentSync"]["change"], 2);
  for (const char* feature : {"definitionProvider", "referencesProvider", "hoverProvider",
                              "renameProvider", "callHierarchyProvider", "semanticTokensProvider",
                              "completionProvider", "foldingRangeProvider", "codeLensProvider"}) {
    EXPECT_TRUE(caps.contains(feature)) << feature;
  }
  EXPECT_EQ(sent[0]["result"]["serverInfo"]["name"], "korvatex");
}

// Whatever comes in, the reply is the protocol's error and the server
// answers the next request as before.
TEST(Dispatch, BadMessagesGetTheProtocolsErrorsAndTheServerGoesOn) {
  struct Case {
    const char* name;
    std::string message;
    int code;
  };
  const Case cases[] = {
      {"not JSON", "{\"jsonrpc\":\"2.0\",\"id\":", -32700},
      {"not an object", "[1,2]", -32600},
      {"no method", R"({"jsonrpc":"2.0","id":5})", -32600},
      {"unknown method", R"({"jsonrpc":"2.0","id":5,"method":"textDocument/teleport"})", -32601},
      {"parameters of the wrong shape",
       R"({"jsonrpc":"2.0","id":5,"method":"textDocument/hover","params":{"textDocument":1}})",
       -32602},
      {"an id that is an object", R"({"jsonrpc":"2.0","id":{},"method":"shutdown"})", -32600},
  };
  for (const auto& c : cases) {
    ServerHarness h;
    // Drops what the harness's own start sent, so that the first message is the answer to the bad
    // one.
    h.sent().clear();
    // Goes straight to receive, because the harness's call would wrap the text in a well-formed
    // request.
    h.server().receive(c.message);
    ASSERT_EQ(h.sent().size(), 1u) << c.name;
    EXPECT_EQ(errorCode(h.sent()[0]), c.code) << c.name;
    h.open("10 GOTO 10\n");
    // Character 8 is the first digit of the target in "10 GOTO 10", a line that jumps to itself
    // and so has a definition to find.
    EXPECT_FALSE(h.result("textDocument/definition", ServerHarness::at(0, 8)).is_null()) << c.name;
  }
}

TEST(Dispatch, ARequestBeforeInitializeIsRefusedAndAnUnknownNotificationIgnored) {
  std::vector<json> sent;
  Server server([&](const std::string& m) { sent.push_back(json::parse(m)); });
  server.receive(R"({"jsonrpc":"2.0","id":1,"method":"textDocument/hover","params":{}})");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(errorCode(sent[0]), -32002);
  server.receive(R"({"jsonrpc":"2.0","method":"$/setTrace","params":{"value":"off"}})");
  // A notification has no id to answer to, so even an unknown one must add no message, not an
  // error reply.
  EXPECT_EQ(sent.size(), 1u);
}

TEST(Dispatch, ADocumentThatIsNotOpenIsAnsweredWithAnError) {
  ServerHarness h;
  for (const char* method : {"textDocument/definition", "textDocument/hover",
                             "textDocument/references", "textDocument/rename"}) {
    json params = ServerHarness::at(0, 0, "file:///nowhere/GONE.BAS");
    // Only rename reads the new name; the other methods get it along so that one loop serves all
    // four.
    params["newName"] = "100";
    json reply = h.call(method, params);
    EXPECT_EQ(errorCode(reply), -32803) << method;
    EXPECT_NE(reply["error"]["message"].get<std::string>().find("GONE.BAS"), std::string::npos);
  }
}

TEST(Dispatch, ShutdownThenExitEndsWithZeroExitAloneWithOne) {
  {
    ServerHarness h;
    EXPECT_TRUE(h.result("shutdown", nullptr).is_null());
    EXPECT_EQ(errorCode(h.call("textDocument/hover", ServerHarness::at(0, 0))), -32600);
    // Shutdown alone must not end the run: the status stays unset until exit comes.
    EXPECT_FALSE(h.server().exitStatus());
    h.notify("exit", nullptr);
    EXPECT_EQ(h.server().exitStatus(), 0);
  }
  {
    ServerHarness h;
    h.notify("exit", nullptr);
    EXPECT_EQ(h.server().exitStatus(), 1);
  }
}

// A change is not read until the changes pause (settle) or a request
// needs the document; each rebuild publishes the diagnostics once.
TEST(Dispatch, ChangesAreReadWhenTheyPauseOrARequestNeedsThem) {
  ServerHarness h;
  h.open("10 GOTO 20\n");
  EXPECT_TRUE(h.server().hasPendingChanges());
  h.server().settle();
  EXPECT_FALSE(h.server().hasPendingChanges());
  ASSERT_EQ(h.notifications("textDocument/publishDiagnostics").size(), 1u);
  EXPECT_EQ(h.notifications("textDocument/publishDiagnostics")[0]["diagnostics"][0]["code"],
            "undefined-line");
  // Versions 2, 3 and 4 arrive with no pause between them. Each change has no range, so it
  // replaces the whole text.
  for (int i = 0; i < 3; ++i) {
    h.notify("textDocument/didChange", {{"textDocument", {{"uri", kUri}, {"version", 2 + i}}},
                                        {"contentChanges", {{{"text", "10 GOTO 20\n20 END\n"}}}}});
  }
  EXPECT_EQ(h.notifications("textDocument/publishDiagnostics").size(), 1u);
  // The request forces the rebuild without settle. Its answer "1:0-2" is the number 20 at the
  // start of the second line, which only the new text has.
  json def = h.result("textDocument/definition", ServerHarness::at(0, 8));
  EXPECT_EQ(testing::placesOf(def), std::vector<std::string>{"1:0-2"});
  auto published = h.notifications("textDocument/publishDiagnostics");
  ASSERT_EQ(published.size(), 2u);
  // One publication covers all three changes and carries the version of the last.
  EXPECT_EQ(published[1]["version"], 4);
  EXPECT_TRUE(published[1]["diagnostics"].empty());
  // The request left nothing waiting, so settle must not publish a second time.
  h.server().settle();
  EXPECT_EQ(h.notifications("textDocument/publishDiagnostics").size(), 2u);
}

TEST(Dispatch, ASettingOfTheReadingReadsEveryDocumentAgain) {
  ServerHarness h;
  h.open("10 PRINT\nPRINT 2\n20 GOTO 10\n");
  h.server().settle();
  // The middle line has no number, which is the one finding while unnumbered lines are not
  // allowed.
  ASSERT_EQ(h.notifications("textDocument/publishDiagnostics").back()["diagnostics"].size(), 1u);
  h.notify("workspace/didChangeConfiguration",
           {{"settings", {{"korvatex", {{"unnumbered", true}}}}}});
  // The text did not change, yet the document must wait for a rebuild because the setting alters
  // how it is read.
  EXPECT_TRUE(h.server().hasPendingChanges());
  h.server().settle();
  EXPECT_TRUE(h.notifications("textDocument/publishDiagnostics").back()["diagnostics"].empty());
}

TEST(Dispatch, SettingsTurnInlayHintsOnAndChecksOff) {
  ServerHarness h;
  // Sent before the document is opened, so the first publication must already lack the check that
  // the same text sets off elsewhere.
  h.notify("workspace/didChangeConfiguration",
           {{"settings", {{"korvatex", {{"inlayHints", true}, {"disable", {"undefined-line"}}}}}}});
  EXPECT_TRUE(h.server().settings().inlayHints);
  h.open("10 GOTO 20\n");
  h.server().settle();
  EXPECT_TRUE(h.notifications("textDocument/publishDiagnostics")[0]["diagnostics"].empty());
}

}  // namespace
}  // namespace korva::lsp
