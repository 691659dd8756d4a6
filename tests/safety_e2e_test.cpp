// The bounds and safety of the commands, through the real korvatex: out of
// memory, too few descriptors, a full disk, an output reached through a
// symbolic link or owned by another user, a name as long as the system
// takes, a graph too large to draw, a dot that is left running, several
// pages of which one cannot be written, and tags of a tokenised program.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "formats/tokenised/tokenised_fixture.h"
#include "tests/harness.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KORVA_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define KORVA_SANITIZED 1
#endif
#endif

namespace korva::test {
namespace {

namespace fs = std::filesystem;

// `korvatex ARGS` run by a shell that first runs `setup` (ulimit, trap).
CommandResult limited(const Sandbox& sb, const std::string& setup,
                      const std::vector<std::string>& args) {
  std::vector<std::string> argv{"-c", setup + "; exec \"$0\" \"$@\"", KORVATEX_BIN};
  argv.insert(argv.end(), args.begin(), args.end());
  return sb.command(argv, {}, {}, "/bin/sh");
}

std::vector<std::string> entries(const Sandbox& sb) {
  std::vector<std::string> found;
  for (const auto& e : fs::directory_iterator(sb.dir())) found.push_back(e.path().filename());
  std::sort(found.begin(), found.end());
  return found;
}

// Ten lines of 8 MB each: more than any command that holds the program's
// lines can hold under a limit of 60 MB of address space.
std::string hugeProgram() {
  std::string text;
  for (int i = 1; i <= 10; ++i)
    text += std::to_string(i * 10) + " REM " + std::string(8000000, 'X') + "\r\n";
  return text;
}

TEST(OutOfMemory, EveryCommandEndsWithAMessageAndStatusOneLeavingNoFile) {
#ifdef KORVA_SANITIZED
  GTEST_SKIP() << "a sanitizer's shadow memory does not run under a limit of address space";
#endif
  Sandbox sb;
  sb.write("HUGE.BAS", hugeProgram());
  const std::vector<std::vector<std::string>> commands = {
      {"export", "json", "-o", "out", "HUGE.BAS"},
      {"export", "tags", "-o", "out", "HUGE.BAS"},
      {"export", "etags", "-o", "out", "HUGE.BAS"},
      {"export", "dot", "-o", "out", "HUGE.BAS"},
      {"export", "svg", "-o", "out", "HUGE.BAS"},
      {"export", "html", "-o", "out", "HUGE.BAS"},
      {"check", "HUGE.BAS"},
      {"renum", "-o", "out", "HUGE.BAS"},
      {"process", "-o", "out", "HUGE.BAS"},
      {"tokenise", "-o", "out", "HUGE.BAS"},
  };
  for (const auto& args : commands) {
    CommandResult r = limited(sb, "ulimit -v 60000", args);
    std::string command = args[0] + " " + args[1];
    EXPECT_EQ(r.exitCode, 1) << command << ": " << r.err;
    EXPECT_NE(r.err.find("out of memory"), std::string::npos) << command << ": " << r.err;
    EXPECT_EQ(entries(sb), std::vector<std::string>{"HUGE.BAS"}) << command;
  }
}

TEST(OutOfMemory, ProcessOnManyThreadsEndsCleanlyAtAnyLimit) {
#ifdef KORVA_SANITIZED
  GTEST_SKIP() << "a sanitizer's shadow memory does not run under a limit of address space";
#endif
  Sandbox sb;
  std::vector<std::string> args{"process", "-q", "-j", "8"};
  for (int i = 1; i <= 20; ++i) {
    std::string name = "P" + std::to_string(i) + ".BAS";
    sb.write(name, "10 A=1\r\n20 GOSUB 10\r\n");
    args.push_back(name);
  }
  // Too little room for a thread's stack, for some of the workers', for all.
  for (const char* limit : {"12000", "25000", "40000", "100000"}) {
    CommandResult r = limited(sb, std::string("ulimit -v ") + limit, args);
    EXPECT_TRUE(r.exitCode == 0 || r.exitCode == 1) << limit << ": " << r.exitCode << " " << r.err;
    if (r.exitCode == 1) {
      EXPECT_NE(r.err.find("out of memory"), std::string::npos) << r.err;
    }
    for (const std::string& name : entries(sb)) {
      EXPECT_EQ(name.find(".tmp"), std::string::npos) << limit << ": " << name << " left";
    }
  }
}

TEST(DescriptorLimit, ProcessWritesEveryProgramUnderALowLimit) {
  Sandbox sb;
  std::vector<std::string> args{"process", "-q", "-j", "15"};
  for (int i = 1; i <= 120; ++i) {
    std::string name = "P" + std::to_string(i) + ".BAS";
    sb.write(name, "10 A=1\r\n20 GOSUB 10\r\n");
    args.push_back(name);
  }
  for (int pass = 0; pass < 2; ++pass) {  // new files, then replacing them
    for (const char* limit : {"16", "24", "40"}) {
      CommandResult r = limited(sb, std::string("ulimit -n ") + limit, args);
      EXPECT_EQ(r.exitCode, 0) << limit << ": " << r.err;
      EXPECT_EQ(r.err, "120 programs: 120 complete, 0 stopped, 0 unreadable\n") << limit;
    }
  }
}

TEST(FullDisk, ProcessCountsTheFileNotWrittenAndNamesIt) {
  Sandbox sb;
  std::string large;
  for (int i = 1; i <= 3000; ++i) {
    std::string n = std::to_string(i);
    large += std::to_string(i * 10) + " A" + n + "=B" + n + ":PRINT A" + n + "\r\n";
  }
  sb.write("LARGE.BAS", large);
  sb.write("SMALL.BAS", "10 PRINT 1\r\n");
  // A file size limit fails the writes as a full disk does.
  CommandResult r =
      limited(sb, "trap '' XFSZ; ulimit -f 50", {"process", "LARGE.BAS", "SMALL.BAS"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("korvatex: cannot write LARGE.REF: "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("2 programs: 1 complete, 0 stopped, 0 unreadable, 1 not written"),
            std::string::npos)
      << r.err;
  EXPECT_FALSE(sb.exists("LARGE.REF"));
  EXPECT_TRUE(sb.exists("SMALL.REF"));
}

TEST(Outputs, ANameOfUpTo255BytesIsWritten) {
  Sandbox sb;
  sb.write("A.BAS", "10 PRINT 1\r\n");
  for (const char* format : {"json", "html"}) {
    std::string name(250, 'N');
    name += "." + std::string(format).substr(0, 4);
    CommandResult r = sb.command({"export", format, "-o", name, "A.BAS"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(sb.exists(name)) << format;
  }
  std::string ref(251, 'R');
  ref += ".REF";
  CommandResult r = sb.command({"process", "-o", ref, "A.BAS"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(sb.exists(ref));
}

TEST(Outputs, ALinkIsWrittenThroughToItsTargetByEveryCommand) {
  Sandbox sb;
  sb.write("A.BAS", "10 PRINT 1\r\n20 GOTO 10\r\n");
  sb.makeDir("real");
  const std::vector<std::vector<std::string>> commands = {
      {"process", "-o", "link", "A.BAS"},        {"export", "json", "-o", "link", "A.BAS"},
      {"export", "tags", "-o", "link", "A.BAS"}, {"renum", "-o", "link", "A.BAS"},
      {"report", "-o", "link", "A.BAS"},         {"list", "-o", "link", "A.BAS"},
  };
  for (const auto& args : commands) {
    fs::remove(sb.path("real/target"));
    fs::remove(sb.path("link"));
    fs::create_symlink("real/target", sb.path("link"));
    CommandResult r = sb.command(args);
    EXPECT_EQ(r.exitCode, 0) << args[0] << ": " << r.err;
    EXPECT_TRUE(fs::is_symlink(sb.path("link"))) << args[0] << " replaced the link";
    EXPECT_TRUE(fs::is_regular_file(sb.path("real/target"))) << args[0];
  }
}

TEST(Outputs, AReplacedFileKeepsItsModeOwnerAndGroup) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser may run a command on another's file";
  Sandbox sb;
  sb.write("S.BAS", "10 PRINT 1\r\n");
  for (const char* name : {"S.REF", "S.json"}) {
    sb.write(name, "old");
    ASSERT_EQ(::chown(sb.path(name).c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(sb.path(name).c_str(), 0600), 0);
  }
  EXPECT_EQ(sb.command({"process", "S.BAS"}).exitCode, 0);
  EXPECT_EQ(sb.command({"export", "json", "-o", "S.json", "S.BAS"}).exitCode, 0);
  for (const char* name : {"S.REF", "S.json"}) {
    struct stat st {};
    ASSERT_EQ(::stat(sb.path(name).c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 65534u) << name;
    EXPECT_EQ(st.st_gid, 65534u) << name;
    EXPECT_EQ(st.st_mode & 07777, 0600u) << name;
    EXPECT_NE(sb.read(name), "old") << name;
  }
}

// Routines that all jump into one line calling all of them: as many calls
// as the square of their number.
std::string sharedCallProgram(int routines) {
  std::string text = "1 GOSUB 10001\r\n2 END\r\n";
  std::string targets;
  for (int i = 1; i <= routines; ++i) {
    text += std::to_string(10000 + i) + " GOTO 60000\r\n";
    targets += (i > 1 ? "," : "") + std::to_string(10000 + i);
  }
  return text + "60000 ON X GOSUB " + targets + "\r\n60001 RETURN\r\n";
}

TEST(CallGraph, PastItsBoundIsRefusedWithTheSizesAndNoFile) {
  Sandbox sb;
  sb.write("SQ.BAS", sharedCallProgram(400));
  for (const char* format : {"dot", "svg"}) {
    CommandResult r = sb.command({"export", format, "--calls", "-o", "graph", "SQ.BAS"});
    EXPECT_EQ(r.exitCode, 1) << format;
    // After the warning that the ON ... GOSUB line is too long for LOAD.
    const std::string refusal =
        "korvatex: SQ.BAS: the subroutine graph has 401 routines and more than 100000 calls, "
        "more than --calls draws\n";
    ASSERT_GE(r.err.size(), refusal.size()) << r.err;
    EXPECT_EQ(r.err.substr(r.err.size() - refusal.size()), refusal) << format;
    EXPECT_EQ(entries(sb), std::vector<std::string>{"SQ.BAS"});
  }
  sb.write("SMALL.BAS", sharedCallProgram(20));
  EXPECT_EQ(sb.command({"export", "dot", "--calls", "-o", "graph", "SMALL.BAS"}).exitCode, 0);
}

bool gone(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string pidText, name, state;
  if (!(stat >> pidText >> name >> state)) return true;
  return state == "Z" || state == "X";  // ended, waiting only to be reaped by init
}

// A `dot` on PATH that tells its process number and never ends.
void writeHangingDot(const Sandbox& sb) {
  std::string bin = sb.makeDir("bin");
  std::ofstream(bin + "/dot") << "#!/bin/sh\necho $$ >" << sb.path("dot.pid.new") << "\nmv "
                              << sb.path("dot.pid.new") << " " << sb.path("dot.pid")
                              << "\nexec sleep 1000\n";
  fs::permissions(bin + "/dot", fs::perms::owner_all);
}

// Starts `korvatex export FORMAT` with a dot that never ends, waits until
// dot runs, ends korvatex with the signal and expects dot gone with it.
void expectNoDotLeftRunning(const char* format, int signal) {
  Sandbox sb;
  sb.write("A.BAS", "10 GOSUB 100\r\n20 END\r\n100 RETURN\r\n");
  writeHangingDot(sb);
  pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(sb.dir().c_str()) != 0) _exit(120);
    int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, 0);
    ::dup2(null, 1);
    ::dup2(null, 2);
    ::setenv("PATH", (sb.path("bin") + ":/usr/bin:/bin").c_str(), 1);
    ::alarm(60);
    ::execl(KORVATEX_BIN, KORVATEX_BIN, "export", format, "-o", "A.out", "A.BAS", nullptr);
    _exit(122);
  }
  // Waits for dot to be running, by the file it writes, not by time.
  int status = 0;
  while (!sb.exists("dot.pid")) {
    if (::waitpid(pid, &status, WNOHANG) == pid) {
      ADD_FAILURE() << format << ": korvatex ended before dot ran, status " << status;
      return;
    }
    ::usleep(10000);
  }
  pid_t dot = 0;
  std::ifstream(sb.path("dot.pid")) >> dot;
  ASSERT_GT(dot, 0);
  ::kill(pid, signal);
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status)) << status;
  bool ended = false;
  for (int i = 0; i < 1000 && !ended; ++i) {  // the system's kill is delivered at once
    ended = gone(dot);
    if (!ended) ::usleep(10000);
  }
  EXPECT_TRUE(ended) << "dot " << dot << " still runs after signal " << signal << " to " << format;
  if (!ended) ::kill(dot, SIGKILL);
  EXPECT_FALSE(sb.exists("A.out"));
}

TEST(Graphviz, AnInterruptedExportLeavesNoDotRunning) {
  for (const char* format : {"svg", "html"}) {
    for (int signal : {SIGTERM, SIGKILL}) expectNoDotLeftRunning(format, signal);
  }
}

TEST(ExportBeside, AnOutputThatCannotBeWrittenLeavesTheOthersWritten) {
  Sandbox sb;
  sb.makeDir("ro");
  sb.makeDir("rw");
  sb.write("ro/ANIMAL.BAS", "10 PRINT 1\r\n");
  sb.write("rw/BLUE.BAS", "10 PRINT 2\r\n");
  sb.makeDir("ro/ANIMAL.html");  // where its page would go
  CommandResult r = sb.command({"export", "html", "ro/ANIMAL.BAS", "rw/BLUE.BAS"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("korvatex: cannot write ro/ANIMAL.html: is a directory\n"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("1 written, 1 not written\n"), std::string::npos) << r.err;
  EXPECT_TRUE(sb.exists("rw/BLUE.html"));
}

TEST(Tags, ATokenisedProgramGetsNoEntriesAndAMessage) {
  Sandbox sb;
  sb.write("TOK.BAS", fixture::program({{10, "\x81"}}));
  sb.write("TEXT.BAS", "10 PRINT 1\r\n");
  for (const char* format : {"tags", "etags"}) {
    CommandResult r = sb.command({"export", format, "-o", "-", "TOK.BAS", "TEXT.BAS"});
    EXPECT_EQ(r.exitCode, 1) << format;
    EXPECT_NE(r.err.find("korvatex: TOK.BAS is a tokenised program"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("korvatex detokenise TOK.BAS -o TOK.TXT"), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("TOK.BAS"), std::string::npos) << format;
    EXPECT_NE(r.out.find("TEXT.BAS"), std::string::npos) << format;
  }
}

}  // namespace
}  // namespace korva::test

namespace korva::test {
namespace {

TEST(TextLines, AFileWithCrAloneEndingItsLinesIsReadLineByLine) {
  Sandbox sb;
  sb.write("CR.BAS", "10 GOSUB 30\r20 END\r30 RETURN\r\x1A");
  CommandResult r = sb.command({"process", "CR.BAS"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(readXref(sb, "CR.REF").definitions, (std::vector<int>{10, 20, 30}));
  r = sb.command({"check", "CR.BAS"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
}

}  // namespace
}  // namespace korva::test
