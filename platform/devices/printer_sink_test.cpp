/*
 * Runs the printer sink against real files, /dev/full and shell commands, and compares the exact
 * bytes that arrive. Each fixture test builds a sink on a target, writes lines, and usually closes
 * it before reading the result, because output waits in the sink's buffer until a flush. Failures
 * are checked by error number, with 0 expected where nothing is thrown. The last test needs no
 * device and checks the errno mapping directly.
 */
#include "platform/devices/printer_sink.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "platform/devices/basic_error.h"
#include "testing/error_of.h"

namespace korva {
namespace {

namespace fs = std::filesystem;

class PrinterSinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "korva_printer_XXXXXX").string();
    // mkdtemp replaces the XXXXXX inside pattern itself, so dir_ can only be taken afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  // Binary mode keeps CR and LF as written, so the comparisons see the exact line ends.
  static std::string contents(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }

  fs::path dir_;
};

TEST_F(PrinterSinkTest, FileTargetAppendsLikePaperThatGoesOn) {
  std::string file = path("LPT1.PRN");
  std::ofstream(file, std::ios::binary) << "OLD\r\n";
  // A new sink in each round shows that reopening the file adds to it instead of truncating it.
  for (const char* text : {"FIRST", "SECOND"}) {
    auto printer = makePrinter(file);
    EXPECT_FALSE(printer->isOpen());
    printer->open();
    EXPECT_TRUE(printer->isOpen());
    printer->writeLine(text);
    printer->close();
    EXPECT_FALSE(printer->isOpen());
  }
  EXPECT_EQ(contents(file), "OLD\r\nFIRST\r\nSECOND\r\n");
}

TEST_F(PrinterSinkTest, FileTargetIsCreatedOnlyWhenOpened) {
  std::string file = path("NEW.PRN");
  PrinterSink printer(file);
  EXPECT_FALSE(fs::exists(file));
  printer.write("\xff\r");  // bytes on a printer not yet opened
  EXPECT_TRUE(printer.isOpen());
  printer.close();
  EXPECT_EQ(contents(file), "\xff\r");
}

TEST_F(PrinterSinkTest, AppliesTheColumnRuleAcrossWrites) {
  std::string file = path("WIDE.PRN");
  PrinterSink printer(file);
  printer.open();
  printer.write(std::string(50, 'A'));
  printer.writeLine(std::string(50, 'B'));
  printer.writeLine(std::string(80, 'C'));
  printer.close();
  // The count carries over from the first write: 50 A and 30 B make 80, so a line end falls there
  // and 20 B follow. The 80 C get one line end from the rule and another from writeLine, hence the
  // empty line.
  EXPECT_EQ(contents(file), std::string(50, 'A') + std::string(30, 'B') + "\r\n" +
                                std::string(20, 'B') + "\r\n" + std::string(80, 'C') + "\r\n\r\n");
}

TEST_F(PrinterSinkTest, PipeTargetFeedsTheCommand) {
  std::string file = path("piped.txt");
  PrinterSink printer("|cat > '" + file + "'");
  printer.open();
  printer.writeLine("PAGE 1");
  printer.write(std::string(81, 'X'));
  printer.close();  // waits for the command
  EXPECT_EQ(contents(file), "PAGE 1\r\n" + std::string(80, 'X') + "\r\nX");
}

TEST_F(PrinterSinkTest, PipeCommandOutputDoesNotReachOurStandardStreams) {
  // Our standard output is the screen or the snapshot log: the command's
  // own messages must not land there.
  std::string ours = path("ours.txt");
  // Text still buffered by stdio would otherwise be flushed into the capture file once the
  // descriptors are swapped.
  std::fflush(stdout);
  std::fflush(stderr);
  int savedOut = dup(STDOUT_FILENO), savedErr = dup(STDERR_FILENO);
  int capture = ::open(ours.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(capture, 0);
  dup2(capture, STDOUT_FILENO);
  dup2(capture, STDERR_FILENO);
  {
    PrinterSink printer("|cat; echo request accepted; echo warning >&2");
    printer.writeLine("TEXT");
    printer.close();
  }
  // Restored before the check, so that a failure message reaches the real output.
  dup2(savedOut, STDOUT_FILENO);
  dup2(savedErr, STDERR_FILENO);
  ::close(savedOut);
  ::close(savedErr);
  ::close(capture);
  EXPECT_EQ(contents(ours), "");
}

TEST_F(PrinterSinkTest, FailuresMapToDeviceFaultAndOutOfPaper) {
  struct Case {
    const char* name;
    std::string target;
    int expected;
  };
  const Case cases[] = {
      {"missing directory", path("no/such/dir/LPT1.PRN"), err::kDeviceFault},
      {"directory as file", dir_.string(), err::kDeviceFault},
      {"full disk", "/dev/full", err::kOutOfPaper},
      {"command that reads nothing", "|exit 0", err::kOutOfPaper},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PrinterSink printer(c.target);
    int number = errorOf([&] {
      // Enough to fill a pipe's buffer, so a closed pipe shows for sure.
      for (int i = 0; i < 2000; ++i) printer.writeLine(std::string(79, 'P'));
    });
    EXPECT_EQ(number, c.expected);
  }
}

TEST_F(PrinterSinkTest, ACommandThatFailsIsReportedOnClose) {
  // cat reads everything, so the writes succeed and only the exit status 3, collected by close,
  // shows the failure.
  PrinterSink printer("|cat > /dev/null; exit 3");
  printer.writeLine("TEXT");
  EXPECT_EQ(errorOf([&] { printer.close(); }), err::kDeviceFault);
  EXPECT_FALSE(printer.isOpen());
  // The failed close has already given up the descriptor and the child, so a second one finds
  // nothing to do.
  EXPECT_EQ(errorOf([&] { printer.close(); }), 0);
}

TEST_F(PrinterSinkTest, AGoneCommandIsStartedAnewOnRetry) {
  std::string marker = path("starts");
  // Each start of the command leaves one line; the command reads nothing.
  PrinterSink printer("|echo start >> '" + marker + "'");
  int number = errorOf([&] {
    for (int i = 0; i < 2000; ++i) printer.writeLine(std::string(79, 'P'));
  });
  EXPECT_EQ(number, err::kOutOfPaper);
  EXPECT_FALSE(printer.isOpen());
  // The first write here reopens the sink and starts the command again. The error number is
  // ignored, as only the number of starts matters.
  errorOf([&] {
    for (int i = 0; i < 2000; ++i) printer.writeLine(std::string(79, 'P'));
  });
  // The sink waits for the broken command before it throws, so both marker lines are already
  // written.
  EXPECT_EQ(contents(marker), "start\nstart\n");
}

TEST(PrinterWriteError, MapsErrnoValues) {
  struct Case {
    int errnoValue;
    int expected;
  };
  const Case cases[] = {{ENOSPC, err::kOutOfPaper}, {EDQUOT, err::kOutOfPaper},
                        {EPIPE, err::kOutOfPaper},  {EIO, err::kDeviceFault},
                        {EBADF, err::kDeviceFault}, {EACCES, err::kDeviceFault}};
  for (const Case& c : cases) {
    EXPECT_EQ(printerWriteError(c.errnoValue), c.expected) << "errno " << c.errnoValue;
  }
}

}  // namespace
}  // namespace korva
