#pragma once
// Renders a Graphviz graph to SVG with Graphviz's own `dot` program: run
// directly with an argument vector (never through a shell), the graph
// written to it on a pipe and the picture read back from another.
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

// `program` is looked up on PATH when it holds no slash.
std::string renderSvg(std::string_view dot, const std::string& program = "dot");

}  // namespace korva
