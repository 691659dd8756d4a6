#include "platform/devices/program_switch.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/devices/basic_error.h"

namespace korva {
namespace {

namespace fs = std::filesystem;

// Runs f in a child process and returns its exit status: the BASIC error
// number when f throws BasicError, 200 when f returns, or whatever status
// the program that replaced the child ended with.
int inChild(const std::function<void()>& f) {
  pid_t pid = fork();
  if (pid == 0) {
    int status = 200;
    try {
      f();
    } catch (const BasicError& e) {
      status = e.number();
    }
    _exit(status);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ownName() {
  return fs::read_symlink("/proc/self/exe").filename().string();
}

TEST(ProgramSwitch, OwnDirectoryHoldsTheRunningProgram) {
  fs::path dir = ownDirectory();
  EXPECT_TRUE(dir.is_absolute());
  EXPECT_TRUE(fs::exists(dir / ownName()));
}

TEST(ProgramSwitch, StartsTheProgramBesideThisOneWithItsArguments) {
  std::string out =
      (fs::temp_directory_path() / ("korva_switch_" + std::to_string(getpid()))).string();
  // The sibling here is this very test program, told to list one test
  // into a file: it shows that it ran and that the arguments reached it.
  int status = inChild([&] {
    startSibling(ownName(), {"--gtest_list_tests", "--gtest_filter=ProgramSwitch.OwnDirectory*",
                             "--gtest_output=json:" + out});
  });
  EXPECT_EQ(status, 0);
  std::ifstream in(out);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("OwnDirectoryHoldsTheRunningProgram"), std::string::npos);
  fs::remove(out);
}

TEST(ProgramSwitch, FailedStartsGiveTheirErrorNumbers) {
  fs::path dir = ownDirectory();
  std::string plain = "korva_not_a_program_" + std::to_string(getpid());
  std::ofstream(dir / plain) << "just text\n";
  fs::permissions(dir / plain, fs::perms::owner_read | fs::perms::owner_write);

  // A program of the name on PATH must not be started: only the own
  // directory counts.
  fs::path elsewhere = fs::temp_directory_path() / ("korva_path_" + std::to_string(getpid()));
  fs::create_directories(elsewhere);
  std::string onPath = "korva_on_path_only";
  std::ofstream(elsewhere / onPath) << "#!/bin/sh\nexit 0\n";
  fs::permissions(elsewhere / onPath, fs::perms::owner_all);

  struct Case {
    const char* name;
    std::string program;
    int expected;
  };
  const Case cases[] = {
      {"missing", "korva_no_such_program", err::kFileNotFound},
      {"only on PATH", onPath, err::kFileNotFound},
      {"not executable", plain, err::kPathAccessError},
      {"a path instead of a name", "../" + ownName(), err::kBadFileName},
      {"empty name", "", err::kBadFileName},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int status = inChild([&] {
      setenv("PATH", elsewhere.c_str(), 1);
      startSibling(c.program, {});
    });
    EXPECT_EQ(status, c.expected);
  }
  fs::remove(dir / plain);
  fs::remove_all(elsewhere);
}

}  // namespace
}  // namespace korva
