#pragma once
// The shapes of the protocol the features share: positions, ranges and
// locations in JSON, the error codes and the error a request fails with.
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "faces/lsp/program_view.h"

namespace korva::lsp {

using json = nlohmann::json;

// The error codes of JSON-RPC and of the protocol.
constexpr int kParseError = -32700;
constexpr int kInvalidRequest = -32600;
constexpr int kMethodNotFound = -32601;
constexpr int kInvalidParams = -32602;
constexpr int kInternalError = -32603;
constexpr int kServerNotInitialized = -32002;
constexpr int kRequestFailed = -32803;

// A request that cannot be answered; the dispatch replies with the code
// and the message.
struct RequestError : std::runtime_error {
  RequestError(int code, const std::string& message) : std::runtime_error(message), code(code) {}
  int code;
};

struct Position {
  long line = 0;
  long character = 0;
};

// The position a request names ("position" of its parameters).
Position positionOf(const json& params);

json positionJson(long line, long character);
json rangeJson(const TextPlace& place);
// The whole of lines first..last.
json lineRangeJson(const ProgramView& view, long first, long last);
json locationJson(const std::string& uri, const TextPlace& place);

// The text of a place, as the editor shows it.
std::string placeText(const ProgramView& view, const TextPlace& place);

// A document line as the editor shows it (UTF-8), without blanks at its ends.
std::string lineText(const ProgramView& view, long line);

}  // namespace korva::lsp
