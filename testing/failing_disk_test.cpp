/*
 * Checks the failing disk over an in-memory disk: when a rule fires, what it throws, and that the
 * failed call leaves the wrapped disk as it was. Calls go through the failing disk, while files
 * are prepared and inspected directly in the memory disk, where no rule applies.
 */
#include "testing/failing_disk.h"

#include <gtest/gtest.h>

#include "platform/devices/basic_error.h"
#include "testing/error_of.h"
#include "testing/memory_disk.h"

namespace korva {
namespace {

class FailingDiskTest : public ::testing::Test {
 protected:
  MemoryDisk memory;
  // Declared after memory because it holds a reference to it: memory is built first and destroyed
  // last.
  FailingDisk disk{memory};
};

TEST_F(FailingDiskTest, FailsTheChosenRecordWriteAndLeavesItUndone) {
  // A skip of 2 lets writes 1 and 2 through and fails the third. The default of one failure then
  // lets the retry succeed.
  disk.addRule({.operation = DiskOperation::WriteRecord, .error = err::kDiskFull, .skip = 2});
  auto file = disk.openRecords("X.REF");
  Record r;
  r.fill(1);
  file->write(1, r);
  file->write(2, r);
  EXPECT_EQ(errorOf([&] { file->write(3, r); }), err::kDiskFull);
  // Still two records, so the failed write did not reach the wrapped disk.
  EXPECT_EQ(memory.file("X.REF").size(), 2u * kRecordSize);
  file->write(3, r);  // the retry
  EXPECT_EQ(memory.file("X.REF").size(), 3u * kRecordSize);
  EXPECT_EQ(disk.failures(), 1);
}

TEST_F(FailingDiskTest, ACrashRuleStopsWithDiskCrashNotABasicError) {
  disk.addRule({DiskOperation::WriteRecord, "", FailRule::kCrash, 1});
  auto file = disk.openRecords("X.REF");
  Record r;
  r.fill(1);
  file->write(1, r);
  // DiskCrash is unrelated to BasicError, so errorOf would not catch it; the type is checked
  // directly. The file keeps the one record written before.
  EXPECT_THROW(file->write(2, r), DiskCrash);
  EXPECT_EQ(memory.file("X.REF").size(), 1u * kRecordSize);
}

TEST_F(FailingDiskTest, OpenFailsKTimesThenSucceedsAndReadingGoesOn) {
  memory.setFile("PROG.BAS", "10 A\r\n20 B\r\n30 C\r\n");
  disk.addRule({.operation = DiskOperation::OpenText,
                .name = "prog.bas",
                .error = err::kDiskNotReady,
                .times = 2});
  // This rule names no file. The first readLine uses up its skip, the second fails, and the third
  // passes.
  disk.addRule({.operation = DiskOperation::ReadLine, .error = err::kDiskNotReady, .skip = 1});
  EXPECT_EQ(errorOf([&] { disk.openText("PROG.BAS"); }), err::kDiskNotReady);
  EXPECT_EQ(errorOf([&] { disk.openText("PROG.BAS"); }), err::kDiskNotReady);
  auto reader = disk.openText("PROG.BAS");
  std::string line;
  ASSERT_TRUE(reader->readLine(line));
  EXPECT_EQ(line, "10 A");
  EXPECT_EQ(errorOf([&] { reader->readLine(line); }), err::kDiskNotReady);
  // The failed read took nothing from the file, so the second line comes now and is not lost.
  ASSERT_TRUE(reader->readLine(line));
  EXPECT_EQ(line, "20 B");
  // Two failed opens and one failed read.
  EXPECT_EQ(disk.failures(), 3);
}

TEST_F(FailingDiskTest, RulesMatchOperationAndName) {
  disk.addRule(
      {DiskOperation::CreateText, "KO$VATEX.101", err::kDiskWriteProtected, 0, FailRule::kAlways});
  EXPECT_NO_THROW(disk.createText("OTHER.TXT"));
  // The same name with another operation must not match the rule.
  EXPECT_NO_THROW(disk.openRecords("KO$VATEX.101"));
  // Three failures in a row show that kAlways is not used up; only clearRules ends it.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(errorOf([&] { disk.createText("ko$vatex.101"); }), err::kDiskWriteProtected);
  }
  disk.clearRules();
  EXPECT_NO_THROW(disk.createText("KO$VATEX.101"));
}

// Each call opens or creates what it needs, so it can run twice and does not depend on the case
// before.
struct OperationCase {
  DiskOperation operation;
  std::function<void(Disk&)> call;
};

TEST_F(FailingDiskTest, EveryOperationCanFail) {
  // One full record, so that reading record 1 has data to return.
  memory.setFile("X.REF", std::string(kRecordSize, ' '));
  std::vector<OperationCase> cases = {
      {DiskOperation::OpenText, [](Disk& d) { d.openText("X.REF"); }},
      {DiskOperation::ReadLine,
       [](Disk& d) {
         std::string line;
         d.openText("X.REF")->readLine(line);
       }},
      {DiskOperation::CreateText, [](Disk& d) { d.createText("Y.TXT"); }},
      {DiskOperation::WriteLine, [](Disk& d) { d.createText("Y.TXT")->writeLine("A"); }},
      {DiskOperation::CloseText, [](Disk& d) { d.createText("Y.TXT")->close(); }},
      {DiskOperation::OpenRecords, [](Disk& d) { d.openRecords("X.REF"); }},
      {DiskOperation::OpenRecordsForReading, [](Disk& d) { d.openRecordsForReading("X.REF"); }},
      {DiskOperation::ReadRecord,
       [](Disk& d) {
         Record r;
         d.openRecords("X.REF")->read(1, r);
       }},
      {DiskOperation::WriteRecord, [](Disk& d) { d.openRecords("X.REF")->write(1, Record{}); }},
      {DiskOperation::Sync, [](Disk& d) { d.openRecords("X.REF")->sync(); }},
      {DiskOperation::Size, [](Disk& d) { d.openRecords("X.REF")->size(); }},
      {DiskOperation::CloseRecords, [](Disk& d) { d.openRecords("X.REF")->close(); }},
      {DiskOperation::Exists, [](Disk& d) { d.exists("X.REF"); }},
      {DiskOperation::Remove, [](Disk& d) { d.remove("X.REF"); }},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    disk.clearRules();
    // Steps that only lead up to the tested one, such as openText before readLine, use other
    // operations and pass.
    disk.addRule({.operation = cases[i].operation, .error = err::kDeviceIoError});
    EXPECT_EQ(errorOf([&] { cases[i].call(disk); }), err::kDeviceIoError);
    // The single failure is spent, so the same call now has to run to its end.
    EXPECT_EQ(errorOf([&] { cases[i].call(disk); }), 0);
    // Restores the file for the next case, since some calls overwrite its record or remove it.
    memory.setFile("X.REF", std::string(kRecordSize, ' '));
  }
}

}  // namespace
}  // namespace korva
