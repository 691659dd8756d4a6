/*
 * Exercises renderSvg with the real dot where it is installed, and with made-up programs for the
 * failures: a missing one, one that hangs, and a name with shell syntax in it. The tests that need
 * a drawing skip themselves when haveDot says no; the others run without Graphviz.
 */
#include "export/svg_render.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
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
  // The 3000 nodes make about 85,000 bytes of input, more than the 64 KiB a Linux pipe holds by
  // default, so writing and reading have to overlap.
  std::string dot = "digraph g {\n";
  for (int i = 0; i < 3000; ++i)
    dot += "  n" + std::to_string(i) + " [label=\"node " + std::to_string(i) + "\"];\n";
  dot += "}\n";
  std::string svg = renderSvg(dot);
  // The last node and the closing tag show that the end of the picture arrived too.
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

// A dot that never ends: it writes its process number and waits.
struct HangingDot {
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("korva-hang-" + std::to_string(::getpid()));
  std::filesystem::path program = dir / "dot";
  std::filesystem::path pidFile = dir / "pid";
  HangingDot() {
    std::filesystem::create_directories(dir);
    // The exec keeps the shell's process number, so the number in the file is that of the process
    // renderSvg started and has to kill.
    std::ofstream(program) << "#!/bin/sh\necho $$ >" << pidFile.string() << "\nexec sleep 1000\n";
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
  }
  ~HangingDot() { std::filesystem::remove_all(dir); }
  pid_t pid() const {
    // Stays 0 when the file is missing or empty, which the test's ASSERT_GT catches before it
    // signals anything.
    pid_t pid = 0;
    std::ifstream(pidFile) >> pid;
    return pid;
  }
};

TEST(SvgRender, ADotPastItsTimeLimitIsStoppedAndReaped) {
  HangingDot hanging;
  try {
    renderSvg("digraph g { a; }", hanging.program.string(), std::chrono::milliseconds(300));
    FAIL() << "no error";
  } catch (const GraphvizFailed& e) {
    EXPECT_NE(std::string(e.what()).find("did not draw the graph within 300 ms"), std::string::npos)
        << e.what();
  }
  pid_t pid = hanging.pid();
  ASSERT_GT(pid, 0);
  // Signal 0 only probes. A killed but unreaped process would still be found, so ESRCH proves both
  // steps.
  EXPECT_EQ(::kill(pid, 0), -1) << "dot " << pid << " is still there";
  EXPECT_EQ(errno, ESRCH);
}

TEST(SvgRender, TheProgramNameIsNeverReadByAShell) {
  std::filesystem::path mark =
      std::filesystem::temp_directory_path() / ("korva-svg-mark-" + std::to_string(::getpid()));
  std::filesystem::remove(mark);
  // The whole string is taken as one program name, which does not exist; a shell would have run
  // the touch and left the file.
  EXPECT_THROW(renderSvg("digraph g { a; }", "dot; touch " + mark.string()), GraphvizMissing);
  EXPECT_FALSE(std::filesystem::exists(mark));
}

}  // namespace
}  // namespace korva
