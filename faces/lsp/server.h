#pragma once
// The dispatch of the language server: each message in, the replies and
// notifications out through the sender. Requests go to the features by
// method; every error is the protocol's error reply, and the server goes
// on. Changed documents are rebuilt when the changes pause (settle) or
// when a request needs them, and their diagnostics are published then.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "faces/lsp/documents.h"
#include "faces/lsp/protocol.h"
#include "faces/lsp/symbols.h"

namespace korva::lsp {

struct ServerSettings {
  // How long the changes must pause before a document is rebuilt.
  int debounceMilliseconds = 150;
  bool inlayHints = false;  // "inlayHints" of the client's settings
  // The folder the editor opened, for the workspace symbols.
  std::string rootPath;
  ViewOptions checks;
};

class Server {
 public:
  // Takes each message out as its JSON text.
  using Sender = std::function<void(const std::string& body)>;
  explicit Server(Sender send) : send_(std::move(send)) {}

  // A message's JSON text.
  void receive(std::string_view body);
  // A header that could not be read: the protocol's parse error.
  void badHeader(const std::string& what);

  // True when a changed document waits to be rebuilt.
  bool hasPendingChanges();
  // Rebuilds every changed document and publishes its diagnostics.
  void settle();

  const ServerSettings& settings() const { return settings_; }
  // Set once "exit" came: 0 after a shutdown request, 1 without one.
  std::optional<int> exitStatus() const { return exitStatus_; }
  // The status when the input ends before exit: 0 after a shutdown request.
  int endStatus() const { return shutDown_ ? 0 : 1; }

 private:
  using Handler = json (Server::*)(const json& params);
  void handle(const json& message);
  void send(const json& message);
  void reply(const json& id, json result);
  void replyError(const json& id, int code, const std::string& message);
  void notify(const std::string& method, json params);
  void showMessage(int type, const std::string& text);
  json request(const std::string& method, const json& params);
  void notification(const std::string& method, const json& params);

  Document& documentOf(const json& params);
  const ProgramView& viewOf(Document& d);
  void publish(Document& d);

  json initialize(const json& params);
  json shutdown(const json& params);
  json definition(const json& params);
  json references(const json& params);
  json hover(const json& params);
  json documentSymbol(const json& params);
  json workspaceSymbol(const json& params);
  json prepareRename(const json& params);
  json rename(const json& params);
  json codeAction(const json& params);
  json prepareCallHierarchy(const json& params);
  json incomingCalls(const json& params);
  json outgoingCalls(const json& params);
  json codeLens(const json& params);
  json inlayHint(const json& params);
  json foldingRange(const json& params);
  json semanticTokens(const json& params);
  json completion(const json& params);
  json programText(const json& params);
  json executeCommand(const json& params);
  void takeSettings(const json& settings);
  void readSettings(const json& settings);

  static const std::map<std::string, Handler, std::less<>>& requests();

  Sender send_;
  ServerSettings settings_;
  DocumentStore documents_;
  WorkspaceIndex workspace_;
  bool initialized_ = false;
  bool shutDown_ = false;
  std::optional<int> exitStatus_;
};

}  // namespace korva::lsp
