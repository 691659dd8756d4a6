#pragma once
// Renders a Graphviz graph to SVG with Graphviz's own `dot` program: run
// directly with an argument vector (never through a shell), the graph
// written to it on a pipe and the picture read back from another. The
// child never outlives the call: past its time limit, and when the call
// fails, it is killed and reaped; when this process ends, killed or
// interrupted, the system kills it too.
#include <chrono>
#include <stdexcept>
#include <string>
#include <string_view>

namespace korva {

// The dot program is not installed (or cannot be run).
struct GraphvizMissing : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// dot ran but failed; the message holds what it wrote to its error output.
struct GraphvizFailed : std::runtime_error {
  using std::runtime_error::runtime_error;
};

inline constexpr const char* kGraphvizInstallHint =
    "the svg format needs Graphviz's dot program; install it with: sudo apt-get install graphviz";

// How long dot may take for one graph (the largest the page draws takes
// well under a second; a graph past this is too large to look at).
inline constexpr std::chrono::seconds kDotTimeLimit{60};

// `program` is looked up on PATH when it holds no slash. Past `timeLimit`
// throws GraphvizFailed.
std::string renderSvg(std::string_view dot, const std::string& program = "dot",
                      std::chrono::milliseconds timeLimit = kDotTimeLimit);

}  // namespace korva
