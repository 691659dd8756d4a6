/*
 * Checks the kill by letting a forked child do the writes and reading its wait status in the
 * parent, so the test process itself survives. The pass-through test needs no child, because it
 * writes no record.
 */
#include "testing/killing_disk.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "testing/memory_disk.h"

namespace korva {
namespace {

// Runs `work` in a child process; true when the child was killed by SIGKILL.
template <typename Work>
bool killedBySigkill(Work work) {
  pid_t pid = fork();
  if (pid == 0) {
    work();
    // _exit skips the exit handlers and buffered output inherited from the parent, so a surviving
    // child does not repeat them.
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

void writeRecords(long killAfter, int writes) {
  auto memory = std::make_unique<MemoryDisk>();
  KillingDisk disk(std::move(memory), killAfter);
  auto a = disk.openRecords("A.REF");
  auto b = disk.openRecords("B.REF");
  Record r{};
  // Odd records go to A.REF and even ones to B.REF: with three writes A.REF gets only two, so a
  // limit of 3 is met only by a count over both files.
  for (int i = 1; i <= writes; ++i) (i % 2 ? *a : *b).write(i, r);
}

TEST(KillingDisk, TheNthWriteOverAllFilesEndsTheProcess) {
  EXPECT_TRUE(killedBySigkill([] { writeRecords(3, 3); }));
  EXPECT_FALSE(killedBySigkill([] { writeRecords(3, 2); }));
  EXPECT_FALSE(killedBySigkill([] { writeRecords(0, 10); })) << "0 never kills";
}

TEST(KillingDisk, ReadsAndTheOtherOperationsPassThrough) {
  auto memory = std::make_unique<MemoryDisk>();
  // Stays valid after the move below: only the pointer moves, and disk then owns the object.
  MemoryDisk& inner = *memory;
  inner.setFile("PROG.BAS", "10 END\r\n");
  KillingDisk disk(std::move(memory), 1);
  EXPECT_TRUE(disk.exists("PROG.BAS"));
  std::string line;
  EXPECT_TRUE(disk.openText("PROG.BAS")->readLine(line));
  EXPECT_EQ(line, "10 END");
  disk.remove("PROG.BAS");
  EXPECT_FALSE(inner.exists("PROG.BAS"));
}

}  // namespace
}  // namespace korva
