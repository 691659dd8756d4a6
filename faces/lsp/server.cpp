/*
 * Runs the server's side of the protocol: receive parses a message, handle tells requests,
 * notifications and replies apart, and the work goes to a handler or a document function. Most
 * handlers find the open document, get its current view and pass it to a feature function, whose
 * JSON is sent back under the request's id. Handlers share the documents, the settings and the
 * flags initialized_ and shutDown_. A document without a view is read again, and its diagnostics
 * published, by settle or by the next request that needs it. Initialize must come first, and
 * shutdown before exit.
 */
#include "faces/lsp/server.h"

#include "faces/lsp/call_hierarchy.h"
#include "faces/lsp/code_actions.h"
#include "faces/lsp/code_lens.h"
#include "faces/lsp/completion.h"
#include "faces/lsp/definition.h"
#include "faces/lsp/diagnostics.h"
#include "faces/lsp/folding.h"
#include "faces/lsp/hover.h"
#include "faces/lsp/inlay_hints.h"
#include "faces/lsp/references.h"
#include "faces/lsp/rename.h"
#include "faces/lsp/semantic_tokens.h"
#include "faces/lsp/symbols.h"
#include "faces/lsp/text_codec.h"
#include "faces/lsp/text_sync.h"

namespace korva::lsp {

namespace {

// Also the key under which readSettings looks for the server's own settings.
constexpr const char* kServerName = "korvatex";
// window/showMessage types.
constexpr int kMessageError = 1;
constexpr int kMessageWarning = 2;
// TextDocumentSyncKind.Incremental
constexpr int kSyncIncremental = 2;

// Throws json::exception when the uri is missing, which a request reports as invalid parameters
// and a notification as a warning.
std::string uriOf(const json& params) {
  return params.at("textDocument").at("uri").get<std::string>();
}

}  // namespace

// Built once, on the first call, and then shared. A new request needs its entry here and, where
// the protocol has one, its capability in initialize.
const std::map<std::string, Server::Handler, std::less<>>& Server::requests() {
  static const std::map<std::string, Handler, std::less<>> table = {
      {"initialize", &Server::initialize},
      {"shutdown", &Server::shutdown},
      {"textDocument/definition", &Server::definition},
      {"textDocument/references", &Server::references},
      {"textDocument/hover", &Server::hover},
      {"textDocument/documentSymbol", &Server::documentSymbol},
      {"workspace/symbol", &Server::workspaceSymbol},
      {"textDocument/prepareRename", &Server::prepareRename},
      {"textDocument/rename", &Server::rename},
      {"textDocument/codeAction", &Server::codeAction},
      {"textDocument/prepareCallHierarchy", &Server::prepareCallHierarchy},
      {"callHierarchy/incomingCalls", &Server::incomingCalls},
      {"callHierarchy/outgoingCalls", &Server::outgoingCalls},
      {"textDocument/codeLens", &Server::codeLens},
      {"textDocument/inlayHint", &Server::inlayHint},
      {"textDocument/foldingRange", &Server::foldingRange},
      {"textDocument/semanticTokens/full", &Server::semanticTokens},
      {"textDocument/completion", &Server::completion},
      {"korvatex/programText", &Server::programText},
      {"workspace/executeCommand", &Server::executeCommand},
  };
  return table;
}

void Server::receive(std::string_view body) {
  // With exceptions turned off, text that is not JSON gives a discarded value. No id can be read
  // from it, so the error goes out with a null id.
  json message = json::parse(body, nullptr, false);
  if (message.is_discarded()) {
    replyError(nullptr, kParseError, "the message is not JSON");
    return;
  }
  handle(message);
}

void Server::badHeader(const std::string& what) {
  // No message was read, hence no id to answer to.
  replyError(nullptr, kParseError, what);
}

void Server::handle(const json& message) {
  if (!message.is_object() || !message.contains("method") || !message["method"].is_string()) {
    // A reply to a request of the server's carries no method; it sends none
    // it waits for.
    if (message.is_object() && message.contains("id") &&
        (message.contains("result") || message.contains("error"))) {
      return;
    }
    // The sender's id is given back where there is one, so that it can match the error to what it
    // sent.
    json id = message.is_object() && message.contains("id") ? message["id"] : json(nullptr);
    replyError(id, kInvalidRequest, "a message of the protocol is an object with a method");
    return;
  }
  std::string method = message["method"].get<std::string>();
  // Missing parameters become an empty object; a handler that needs a member then fails with
  // invalid parameters.
  json params = message.value("params", json::object());
  // Without an id it is a notification, which gets no reply even when it fails.
  if (!message.contains("id")) {
    notification(method, params);
    return;
  }
  const json& id = message["id"];
  // A null or fractional id is refused, and not repeated in the reply.
  if (!id.is_string() && !id.is_number_integer()) {
    replyError(nullptr, kInvalidRequest, "a request's id is a number or a string");
    return;
  }
  // RequestError and json::exception both derive from std::exception, so they are caught first;
  // otherwise each refusal would go out as an internal error.
  try {
    reply(id, request(method, params));
  } catch (const RequestError& e) {
    replyError(id, e.code, e.what());
  } catch (const json::exception& e) {
    replyError(id, kInvalidParams,
               std::string("the parameters of ") + method +
                   " are not as the protocol gives them: " + e.what());
  } catch (const std::exception& e) {
    replyError(id, kInternalError, e.what());
  }
}

json Server::request(const std::string& method, const json& params) {
  // The state is checked before the method is looked up: an unknown method sent too early is told
  // that the server is not initialized. After shutdown every request is refused, initialize
  // included.
  if (!initialized_ && method != "initialize") {
    throw RequestError(kServerNotInitialized, "the server is not initialized");
  }
  if (shutDown_) throw RequestError(kInvalidRequest, "the server is shut down");
  auto it = requests().find(method);
  if (it == requests().end()) throw RequestError(kMethodNotFound, "no such method: " + method);
  // The table holds pointers to member functions, so the handler is called on this server.
  return (this->*(it->second))(params);
}

void Server::notification(const std::string& method, const json& params) {
  // Handled before the state check below, so exit works at any time; the status is 0 after a
  // shutdown and 1 without one.
  if (method == "exit") {
    exitStatus_ = shutDown_ ? 0 : 1;
    return;
  }
  // Nobody waits for an answer to a notification, so one that comes too early or too late is
  // dropped silently.
  if (!initialized_ || shutDown_) return;
  try {
    if (method == "textDocument/didOpen") {
      openDocument(documents_, params);
    } else if (method == "textDocument/didChange") {
      // A null result means that the change could not be applied. The client's text and the
      // server's now differ, and only reopening brings them together.
      if (changeDocument(documents_, params) == nullptr) {
        showMessage(kMessageError, "a change of " + uriOf(params) +
                                       " does not fit the document the server holds; "
                                       "reopen the document");
      }
    } else if (method == "textDocument/didClose") {
      std::string uri = uriOf(params);
      closeDocument(documents_, params);
      // The empty list takes the closed document's diagnostics off the client's display.
      notify("textDocument/publishDiagnostics", {{"uri", uri}, {"diagnostics", json::array()}});
    } else if (method == "workspace/didChangeConfiguration") {
      takeSettings(params.value("settings", json::object()));
    }
  } catch (const json::exception& e) {
    // With no reply to carry an error, the user is told through window/showMessage.
    showMessage(kMessageWarning, "a " + method + " notification was not understood: " + e.what());
  } catch (const std::exception& e) {
    showMessage(kMessageError, "a " + method + " notification failed: " + e.what());
  }
}

void Server::send(const json& message) {
  // Bytes that are not valid UTF-8 are replaced; by default dump would throw on them and no
  // message would go out.
  send_(message.dump(-1, ' ', false, json::error_handler_t::replace));
}

void Server::reply(const json& id, json result) {
  send({{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(result)}});
}

void Server::replyError(const json& id, int code, const std::string& message) {
  send({{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", code}, {"message", message}}}});
}

void Server::notify(const std::string& method, json params) {
  send({{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}});
}

void Server::showMessage(int type, const std::string& text) {
  notify("window/showMessage", {{"type", type}, {"message", text}});
}

// Tells the caller whether settle has anything to do.
bool Server::hasPendingChanges() {
  return !documents_.stale().empty();
}

void Server::settle() {
  for (Document* d : documents_.stale()) {
    // The try stands inside the loop so that one document that fails does not keep the others from
    // being published.
    try {
      publish(*d);
    } catch (const std::exception& e) {
      // An empty view stands for it until its next change, so that it is
      // not read again and again.
      showMessage(kMessageError, d->uri + " could not be read: " + e.what());
      d->view = std::make_shared<const ProgramView>();
    }
  }
}

void Server::publish(Document& d) {
  // viewOf counts on d.view being set once publish has returned.
  const ProgramView& view = documents_.viewOf(d, settings_.checks);
  // The diagnostics come as a finished message and go straight to send_, not through send.
  send_(diagnosticsMessage(d, view));
}

// Handlers call this first, so a document that is not open is refused before anything else is
// looked at.
Document& Server::documentOf(const json& params) {
  std::string uri = uriOf(params);
  Document* d = documents_.find(uri);
  if (d == nullptr) throw RequestError(kRequestFailed, "the document " + uri + " is not open");
  return *d;
}

// The reference points into what d.view holds and must not be kept beyond the next change or reset
// of the view.
const ProgramView& Server::viewOf(Document& d) {
  // A request after a change sees the change: the document is rebuilt
  // now, its diagnostics published with it.
  if (!d.view) publish(d);
  return *d.view;
}

void Server::takeSettings(const json& settings) {
  // A copy, since readSettings writes into settings_ and the old values are needed for the
  // comparison.
  ViewOptions before = settings_.checks;
  readSettings(settings);
  const ViewOptions& after = settings_.checks;
  // Just the choices that go into building a view are compared; the inlay hint setting is looked
  // up at each request and needs no new reading.
  if (before.enable != after.enable || before.disable != after.disable ||
      before.unnumbered != after.unnumbered) {
    // Every document is read again with the new choice and published.
    for (const auto& [uri, d] : documents_.all()) documents_.find(uri)->view.reset();
  }
}

void Server::readSettings(const json& settings) {
  // The settings may come wrapped under the server's name or bare. A value that is no object
  // contains nothing and is turned away by the next line.
  const json& ours = settings.contains(kServerName) ? settings[kServerName] : settings;
  if (!ours.is_object()) return;
  // This and the checks below leave a setting as it was when its key is missing or has the wrong
  // type.
  if (ours.contains("inlayHints") && ours["inlayHints"].is_boolean()) {
    settings_.inlayHints = ours["inlayHints"].get<bool>();
  }
  if (ours.contains("debounce") && ours["debounce"].is_number_integer()) {
    // A negative delay counts as none: -5 becomes 0.
    settings_.debounceMilliseconds = std::max(0, ours["debounce"].get<int>());
  }
  if (ours.contains("unnumbered") && ours["unnumbered"].is_boolean()) {
    settings_.checks.unnumbered = ours["unnumbered"].get<bool>();
  }
  if (ours.contains("enable") && ours["enable"].is_array()) {
    settings_.checks.enable = ours["enable"].get<std::vector<std::string>>();
  }
  if (ours.contains("disable") && ours["disable"].is_array()) {
    settings_.checks.disable = ours["disable"].get<std::vector<std::string>>();
  }
}

json Server::initialize(const json& params) {
  if (initialized_) throw RequestError(kInvalidRequest, "the server is already initialized");
  initialized_ = true;
  // rootUri wins when both are given; rootPath is already a path and is taken as it stands.
  if (params.contains("rootUri") && params["rootUri"].is_string()) {
    settings_.rootPath = pathOfUri(params["rootUri"].get<std::string>());
  } else if (params.contains("rootPath") && params["rootPath"].is_string()) {
    settings_.rootPath = params["rootPath"].get<std::string>();
  }
  // takeSettings is the same path that later configuration changes take, so both understand the
  // same keys.
  if (params.contains("initializationOptions")) takeSettings(params["initializationOptions"]);
  // What is announced here has to agree with the table in requests(), since clients ask for what
  // they find in it.
  json capabilities = {
      {"positionEncoding", "utf-16"},
      {"textDocumentSync", {{"openClose", true}, {"change", kSyncIncremental}}},
      {"definitionProvider", true},
      {"referencesProvider", true},
      {"hoverProvider", true},
      {"documentSymbolProvider", true},
      {"workspaceSymbolProvider", true},
      {"renameProvider", {{"prepareProvider", true}}},
      {"codeActionProvider", {{"codeActionKinds", {"source", "refactor.rewrite"}}}},
      {"callHierarchyProvider", true},
      {"codeLensProvider", {{"resolveProvider", false}}},
      {"executeCommandProvider", {{"commands", {kShowReferences}}}},
      {"inlayHintProvider", true},
      {"foldingRangeProvider", true},
      {"semanticTokensProvider", {{"legend", semanticTokensLegend()}, {"full", true}}},
      {"completionProvider", {{"triggerCharacters", {" "}}}},
  };
  return {{"capabilities", capabilities},
          {"serverInfo", {{"name", kServerName}, {"version", KORVA_VERSION}}}};
}

json Server::shutdown(const json&) {
  // The server keeps running; the flag makes later requests fail and lets exit end with status 0.
  shutDown_ = true;
  return nullptr;
}

json Server::definition(const json& params) {
  Document& d = documentOf(params);
  return definitionAt(viewOf(d), d.uri, positionOf(params));
}

json Server::references(const json& params) {
  Document& d = documentOf(params);
  // A missing context or flag counts as false, so the declaration is then left out.
  bool declaration = params.value("context", json::object()).value("includeDeclaration", false);
  return referencesAt(viewOf(d), d.uri, positionOf(params), declaration);
}

json Server::hover(const json& params) {
  Document& d = documentOf(params);
  return hoverAt(viewOf(d), positionOf(params));
}

json Server::documentSymbol(const json& params) {
  Document& d = documentOf(params);
  return documentSymbols(viewOf(d));
}

json Server::workspaceSymbol(const json& params) {
  std::map<std::string, const ProgramView*> open;
  for (const auto& [uri, doc] : documents_.all()) {
    // all() is walked by const reference, so the document is fetched again in a form that viewOf
    // can rebuild. The symbols thus reflect unsaved changes in open documents.
    Document* d = documents_.find(uri);
    open[uri] = &viewOf(*d);
  }
  return workspace_.symbols(settings_.rootPath, open, params.value("query", ""));
}

json Server::prepareRename(const json& params) {
  Document& d = documentOf(params);
  // Refused already at the prepare step, with the document's own note as the reason; rename checks
  // again because a client may skip this step.
  if (d.readOnly) throw RequestError(kRequestFailed, d.note);
  return prepareRenameAt(viewOf(d), positionOf(params));
}

json Server::rename(const json& params) {
  Document& d = documentOf(params);
  if (d.readOnly) throw RequestError(kRequestFailed, d.note);
  return renameAt(viewOf(d), d.uri, positionOf(params), params.at("newName").get<std::string>());
}

json Server::codeAction(const json& params) {
  Document& d = documentOf(params);
  return codeActionsFor(d, viewOf(d), params, settings_.checks.unnumbered);
}

json Server::prepareCallHierarchy(const json& params) {
  Document& d = documentOf(params);
  return prepareCallHierarchyAt(viewOf(d), d.uri, positionOf(params));
}

json Server::incomingCalls(const json& params) {
  const json& item = params.at("item");
  // A call hierarchy item carries its uri directly, so it is wrapped in the form that documentOf
  // reads.
  Document& d = documentOf({{"textDocument", {{"uri", item.at("uri")}}}});
  return incomingCallsOf(viewOf(d), d.uri, item);
}

json Server::outgoingCalls(const json& params) {
  const json& item = params.at("item");
  Document& d = documentOf({{"textDocument", {{"uri", item.at("uri")}}}});
  return outgoingCallsOf(viewOf(d), d.uri, item);
}

json Server::codeLens(const json& params) {
  Document& d = documentOf(params);
  return codeLenses(viewOf(d), d.uri);
}

json Server::inlayHint(const json& params) {
  Document& d = documentOf(params);
  // Turned off, the request still succeeds, with an empty list; a document that is not open has
  // been refused before.
  if (!settings_.inlayHints) return json::array();
  const json& range = params.at("range");
  return inlayHints(viewOf(d), range.at("start").at("line").get<long>(),
                    range.at("end").at("line").get<long>());
}

json Server::foldingRange(const json& params) {
  Document& d = documentOf(params);
  return foldingRanges(viewOf(d));
}

json Server::semanticTokens(const json& params) {
  Document& d = documentOf(params);
  // The namespace is needed: inside the class the bare name would find this member function
  // instead.
  return lsp::semanticTokens(viewOf(d));
}

json Server::completion(const json& params) {
  Document& d = documentOf(params);
  const json context = params.value("context", json::object());
  // Kind 2 is the protocol's completion set off by a typed character, and 1, the default, one the
  // user asked for. byBlank is thus true only for a typed blank.
  bool byBlank =
      context.value("triggerKind", 1) == 2 && context.value("triggerCharacter", "") == " ";
  return completionAt(viewOf(d), positionOf(params), byBlank);
}

// The code lens's command: the client shows the locations it carries; a
// client that asks the server instead gets them back.
json Server::executeCommand(const json& params) {
  std::string command = params.at("command").get<std::string>();
  if (command != kShowReferences) throw RequestError(kInvalidParams, "no such command: " + command);
  json arguments = params.value("arguments", json::array());
  // The locations are the third argument; with fewer than three the answer is an empty list.
  return arguments.size() > 2 ? arguments[2] : json::array();
}

json Server::programText(const json& params) {
  Document& d = documentOf(params);
  std::string text;
  // Each line gets a newline, the last one too, so a document of two lines gives text with two
  // newlines.
  for (const auto& line : d.lines) text += pcToUtf8(line) + "\n";
  return {{"text", text}, {"readOnly", d.readOnly}, {"note", d.note}};
}

}  // namespace korva::lsp
