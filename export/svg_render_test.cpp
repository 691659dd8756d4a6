#include "export/svg_render.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace korva {
namespace {

bool haveDot() {
  return ::access("/usr/bin/dot", X_OK) == 0;
}

TEST(SvgRender, DrawsAGraph) {
  if (!haveDot()) GTEST_SKIP() << "Graphviz's dot is not installed (apt-get install graphviz)";
  std::string svg = renderSvg("digraph g { a -> b; }");
  EXPECT_NE(svg.find("<svg"), std::string::npos);
  EXPECT_NE(svg.find(">a</text>"), std::string::npos);
}

TEST(SvgRender, AGraphLargerThanAPipeBufferComesBackWhole) {
  if (!haveDot()) GTEST_SKIP() << "Graphviz's dot is not installed (apt-get install graphviz)";
  std::string dot = "digraph g {\n";
  for (int i = 0; i < 3000; ++i)
    dot += "  n" + std::to_string(i) + " [label=\"node " + std::to_string(i) + "\"];\n";
  dot += "}\n";
  std::string svg = renderSvg(dot);
  EXPECT_NE(svg.find(">node 2999</text>"), std::string::npos);
  EXPECT_NE(svg.find("</svg>"), std::string::npos);
}

TEST(SvgRender, AGraphDotRejectsReportsWhatDotSaid) {
  if (!haveDot()) GTEST_SKIP() << "Graphviz's dot is not installed (apt-get install graphviz)";
  try {
    renderSvg("digraph { a -> ; }");
    FAIL() << "no error";
  } catch (const GraphvizFailed& e) {
    EXPECT_NE(std::string(e.what()).find("syntax error"), std::string::npos) << e.what();
  }
}

TEST(SvgRender, AMissingProgramSaysHowToInstallGraphviz) {
  try {
    renderSvg("digraph g { a; }", "/nonexistent/dot");
    FAIL() << "no error";
  } catch (const GraphvizMissing& e) {
    EXPECT_NE(std::string(e.what()).find("apt-get install graphviz"), std::string::npos);
  }
}

TEST(SvgRender, TheProgramNameIsNeverReadByAShell) {
  std::filesystem::path mark =
      std::filesystem::temp_directory_path() / ("korva-svg-mark-" + std::to_string(::getpid()));
  std::filesystem::remove(mark);
  EXPECT_THROW(renderSvg("digraph g { a; }", "dot; touch " + mark.string()), GraphvizMissing);
  EXPECT_FALSE(std::filesystem::exists(mark));
}

}  // namespace
}  // namespace korva
