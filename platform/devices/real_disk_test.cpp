/*
 * Runs RealDisk against a real temporary directory, made afresh for each test and mapped as drive
 * B. Files are mostly set up with put and checked with get and entries, which go straight to the
 * file system, so a mistake in RealDisk cannot hide itself by being made both in writing and in
 * reading. Only readAll takes the path through the disk object. Some tests withdraw permissions
 * from the directory, and TearDown must give them back before it can delete anything.
 */
#include "platform/devices/real_disk.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/devices/basic_error.h"
#include "testing/error_of.h"

namespace korva {
namespace {

namespace fs = std::filesystem;

Record filled(uint8_t value) {
  Record r;
  r.fill(value);
  return r;
}

// A temporary directory, mapped as drive B, with helpers to put and get
// files there directly.
class RealDiskTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "korva-disk-XXXXXX").string();
    // mkdtemp replaces the X's in place, so it needs the string's own writable buffer; dir is
    // taken from pattern only after that.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    disk = std::make_unique<RealDisk>(std::vector<DriveMapping>{{'B', dir.string()}});
  }
  void TearDown() override {
    // A test may have left the directory without write or read permission, and then its entries
    // could not be listed or deleted. Adding the owner's bits comes first for that reason.
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(dir);
  }
  void put(const std::string& name, const std::string& bytes) {
    // The stream is a temporary, closed at the end of the statement, so the bytes are in the file
    // when put returns. Binary mode keeps CR, LF and 1Ah as given, and an existing file is
    // replaced.
    std::ofstream(dir / name, std::ios::binary) << bytes;
  }
  // Gives the raw bytes, end mark included. A file that cannot be opened gives an empty string,
  // the same as an empty file.
  std::string get(const std::string& name) {
    std::ifstream in(dir / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Takes a name with its drive, unlike put and get, because it reads through the disk: the drive
  // mapping, the search for the name and the line rules all apply.
  std::vector<std::string> readAll(const std::string& name) {
    auto reader = disk->openText(name);
    std::vector<std::string> lines;
    std::string line;
    while (reader->readLine(line)) lines.push_back(line);
    return lines;
  }
  std::vector<std::string> entries() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename());
    // A directory iterator promises no order, so the names are sorted to be comparable with a
    // fixed list.
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path dir;
  std::unique_ptr<RealDisk> disk;
};

TEST_F(RealDiskTest, FindsFilesWithoutRegardToCaseAndAnExactMatchWins) {
  put("prog.bas", "10 LOWER\r\n");
  EXPECT_EQ(readAll("B:PROG.BAS"), std::vector<std::string>{"10 LOWER"});
  EXPECT_TRUE(disk->exists("b:Prog.Bas"));
  put("PROG.BAS", "10 UPPER\r\n");
  EXPECT_EQ(readAll("B:PROG.BAS"), std::vector<std::string>{"10 UPPER"});
  EXPECT_EQ(readAll("B:prog.bas"), std::vector<std::string>{"10 LOWER"});
  // Neither file is spelt this way, so the search without regard to case decides: P is 50h and p
  // is 70h, which puts PROG.BAS first.
  EXPECT_EQ(readAll("B:Prog.bas"), std::vector<std::string>{"10 UPPER"});  // first in byte order
}

TEST_F(RealDiskTest, ReplacingAFileKeepsTheNameItHasOnDisk) {
  put("out.txt", "old");
  auto writer = disk->createText("B:OUT.TXT");
  writer->writeLine("NEW");
  writer->close();
  EXPECT_EQ(entries(), std::vector<std::string>{"out.txt"});
  EXPECT_EQ(get("out.txt"), "NEW\r\n\x1A");
}

TEST_F(RealDiskTest, NewFilesTakeTheNameAsGiven) {
  disk->createText("B:KO$VATEX.101")->close();
  disk->openRecords("B:PROG.REF")->close();
  EXPECT_EQ(entries(), (std::vector<std::string>{"KO$VATEX.101", "PROG.REF"}));
}

TEST_F(RealDiskTest, DrivesThatAreNotReadyAndNamesThatAreBad) {
  RealDisk missing({{'C', (dir / "nowhere").string()}, {'d', dir.string()}});
  put("X.BAS", "10\r\n");
  struct Case {
    std::string name;
    // 0 where the open is expected to succeed.
    int error;
  };
  const std::vector<Case> cases = {
      {"A:X.BAS", err::kDiskNotReady},  // not mapped
      {"C:X.BAS", err::kDiskNotReady},  // mapped to a missing directory
      {"D:X.BAS", 0},                   // mapped with a small letter
      {"D:Y.BAS", err::kFileNotFound},
      {"D:../X.BAS", err::kBadFileName},
      {"D:..", err::kBadFileName},
      {"D:TOO-LONG-NAME.BAS", err::kBadFileName},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(errorOf([&] { missing.openText(c.name); }), c.error) << c.name;
  }
  // A drive that is not ready is an error even for exists; false is kept for a ready drive without
  // the file, as the last check shows.
  EXPECT_EQ(errorOf([&] { missing.exists("C:X.BAS"); }), err::kDiskNotReady);
  EXPECT_EQ(errorOf([&] { missing.createText("A:X.BAS"); }), err::kDiskNotReady);
  EXPECT_FALSE(missing.exists("D:Y.BAS"));
}

TEST_F(RealDiskTest, TheDefaultDriveIsTheCurrentDirectory) {
  fs::path before = fs::current_path();
  fs::current_path(dir);
  auto factoryDisk = makeRealDisk({});
  factoryDisk->createText("HERE.TXT")->close();
  bool there = factoryDisk->exists("here.txt");
  // The current directory belongs to the whole process, so it is put back before the checks, with
  // the answer of exists kept in a variable until then.
  fs::current_path(before);
  EXPECT_TRUE(there);
  // A text file closed without a line still gets its end mark.
  EXPECT_EQ(get("HERE.TXT"), "\x1A");
}

TEST_F(RealDiskTest, ADirectoryOfTheNameIsNotAFile) {
  fs::create_directory(dir / "SUB.BAS");
  EXPECT_EQ(errorOf([&] { disk->openText("B:SUB.BAS"); }), err::kPathAccessError);
  EXPECT_EQ(errorOf([&] { disk->createText("B:sub.bas"); }), err::kPathAccessError);
  // The directory is empty, so a plain delete call could succeed on it; the check after this one
  // proves that it is still there.
  EXPECT_EQ(errorOf([&] { disk->remove("B:SUB.BAS"); }), err::kPathAccessError);
  EXPECT_TRUE(fs::is_directory(dir / "SUB.BAS"));
}

TEST_F(RealDiskTest, TextFilesAreReadWithTheLineRules) {
  // The literal is split after the end mark because a hex escape takes in every hex digit that
  // follows: joined up, the 3 and the 0 of the next line would become part of it. In this file LF
  // alone stays inside a line and nothing after 1Ah is read, whereas in LF.BAS, which has no CR,
  // LF ends the line.
  put("PC.BAS",
      "10 A\nB\r\n20 C\r\n\x1A"
      "30 D\r\n");
  put("LF.BAS", "10 A\n20 B");
  EXPECT_EQ(readAll("B:PC.BAS"), (std::vector<std::string>{"10 A\nB", "20 C"}));
  EXPECT_EQ(readAll("B:LF.BAS"), (std::vector<std::string>{"10 A", "20 B"}));
}

TEST_F(RealDiskTest, WrittenTextEndsLinesWithCrLfAndOneEndMark) {
  auto writer = disk->createText("B:T.TXT");
  std::string longLine(100000, 'L');
  writer->writeLine("A");
  writer->writeLine(longLine);
  writer->writeLine("");
  writer->close();
  EXPECT_EQ(get("T.TXT"), "A\r\n" + longLine + "\r\n\r\n\x1A");
  // A second close must be harmless and must not throw.
  EXPECT_NO_THROW(writer->close());
}

TEST_F(RealDiskTest, RemoveDeletesAndReportsAMissingFile) {
  put("ko$vatex.101", "x");
  disk->remove("B:KO$VATEX.101");
  EXPECT_TRUE(entries().empty());
  EXPECT_EQ(errorOf([&] { disk->remove("B:KO$VATEX.101"); }), err::kFileNotFound);
}

TEST_F(RealDiskTest, RecordFileIsCreatedReadAndWritten) {
  auto file = disk->openRecords("B:X.REF");
  EXPECT_EQ(file->size(), 0);
  Record r;
  // Record 5 lies past the end of an empty file: it reads as zeros, and reading it does not make
  // the file longer, since the size is 3 after the writes below.
  file->read(5, r);
  EXPECT_EQ(r, filled(0));
  file->write(1, filled('H'));
  // Record 2 is skipped, so the file must show a gap of zeros between the two written records.
  file->write(3, filled('C'));
  EXPECT_EQ(file->size(), 3);
  file->close();
  std::string bytes = get("X.REF");
  ASSERT_EQ(bytes.size(), 3u * kRecordSize);
  EXPECT_EQ(bytes.substr(0, kRecordSize), std::string(kRecordSize, 'H'));
  EXPECT_EQ(bytes.substr(kRecordSize, kRecordSize), std::string(kRecordSize, '\0'));
  EXPECT_EQ(bytes.substr(2 * kRecordSize), std::string(kRecordSize, 'C'));
}

TEST_F(RealDiskTest, AnExistingRecordFileIsNeverEmptiedOrShortened) {
  put("X.REF", std::string(10 * kRecordSize, 'o') + "tail");
  auto file = disk->openRecords("B:x.ref");
  // Ten full records and the 4 bytes of "tail" count as 11, the partial one included. Record 11
  // then reads as those 4 bytes followed by zeros.
  EXPECT_EQ(file->size(), 11);
  Record r;
  file->read(11, r);
  EXPECT_EQ(r[3], 'l');
  EXPECT_EQ(r[4], 0);
  file->write(2, filled('n'));
  file->close();
  std::string bytes = get("X.REF");
  // The padding seen in record 11 exists only in memory: the file keeps its 4 odd bytes at the
  // end, and only record 2 has changed.
  ASSERT_EQ(bytes.size(), 10u * kRecordSize + 4);
  EXPECT_EQ(bytes.substr(kRecordSize, kRecordSize), std::string(kRecordSize, 'n'));
  EXPECT_EQ(bytes.substr(2 * kRecordSize, 8 * kRecordSize), std::string(8 * kRecordSize, 'o'));
}

TEST_F(RealDiskTest, CachedWritesReachTheFileAtSyncAndAtClose) {
  auto file = disk->openRecords("B:X.REF");
  file->write(1, filled('1'));
  EXPECT_EQ(get("X.REF"), "");  // still in the cache
  file->sync();
  // get opens the file separately while the record file is still open, so it sees what has left
  // the cache and nothing more.
  EXPECT_EQ(get("X.REF"), std::string(kRecordSize, '1'));
  file->write(2, filled('2'));
  file->close();
  EXPECT_EQ(get("X.REF").size(), 2u * kRecordSize);
}

TEST_F(RealDiskTest, AFileDroppedWithoutCloseStillWritesItsRecords) {
  {
    auto file = disk->openRecords("B:X.REF");
    file->write(1, filled('1'));
  }
  // Leaving the block destroys the record file without a close, and that alone must write the
  // cached record.
  EXPECT_EQ(get("X.REF"), std::string(kRecordSize, '1'));
}

TEST_F(RealDiskTest, ReadOnlyRecordFiles) {
  // Opening for reading does not create the file, unlike openRecords.
  EXPECT_EQ(errorOf([&] { disk->openRecordsForReading("B:NONE.REF"); }), err::kFileNotFound);
  put("X.REF", std::string(kRecordSize, 'r'));
  auto file = disk->openRecordsForReading("B:X.REF");
  Record r;
  file->read(1, r);
  EXPECT_EQ(r, filled('r'));
  // The refusal comes at the write itself, not later at sync or close, so nothing is left in the
  // cache for those to write.
  EXPECT_EQ(errorOf([&] { file->write(1, filled(0)); }), err::kBadFileMode);
  EXPECT_NO_THROW(file->sync());
  file->close();
  EXPECT_EQ(get("X.REF"), std::string(kRecordSize, 'r'));
}

TEST_F(RealDiskTest, ExistsOpensForReading) {
  EXPECT_FALSE(disk->exists("B:X.REF"));
  put("X.REF", "");
  EXPECT_TRUE(disk->exists("B:X.REF"));
}

TEST_F(RealDiskTest, AWriteProtectedDirectoryRefusesNewFiles) {
  if (::geteuid() == 0) GTEST_SKIP() << "root ignores permissions";
  put("OLD.BAS", "10\r\n");
  // Read and execute without write: the directory can be listed and its files opened, but no entry
  // can be added or taken away. Removing OLD.BAS fails for this reason, whatever the permissions
  // of the file itself, while reading it still works.
  fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_EQ(errorOf([&] { disk->createText("B:NEW.TXT"); }), err::kDiskWriteProtected);
  EXPECT_EQ(errorOf([&] { disk->openRecords("B:NEW.REF"); }), err::kDiskWriteProtected);
  EXPECT_EQ(errorOf([&] { disk->remove("B:OLD.BAS"); }), err::kDiskWriteProtected);
  EXPECT_EQ(readAll("B:OLD.BAS"), std::vector<std::string>{"10"});
}

TEST_F(RealDiskTest, ADirectoryThatCannotBeListedFindsOnlyTheExactName) {
  if (::geteuid() == 0) GTEST_SKIP() << "root ignores permissions";
  put("PROG.BAS", "10\r\n");
  // Execute without read: a file can be opened by its exact name, but the names cannot be listed,
  // so the search without regard to case has nothing to go through. That must end in "not found",
  // not in an error.
  fs::permissions(dir, fs::perms::owner_exec | fs::perms::owner_write);
  EXPECT_TRUE(disk->exists("B:PROG.BAS"));
  EXPECT_FALSE(disk->exists("B:prog.bas"));
  EXPECT_EQ(readAll("B:PROG.BAS"), std::vector<std::string>{"10"});
}

TEST_F(RealDiskTest, ALinkToADeviceIsNotAFile) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  fs::create_symlink("/dev/full", dir / "FULL.TXT");
  // Writes to /dev/full fail for lack of space, so a disk that opened it would report trouble only
  // later. The link must be followed and its target refused at the open.
  EXPECT_EQ(errorOf([&] { disk->createText("B:FULL.TXT"); }), err::kPathAccessError);
  EXPECT_EQ(errorOf([&] { disk->openRecords("B:FULL.TXT"); }), err::kPathAccessError);
}

// Two names of one file, however spelt, are the same file; a program and
// its cross-reference file must never be one.
TEST_F(RealDiskTest, SameFileComparesTheFilesNotTheNames) {
  fs::create_directory(dir / "SUB");
  put("PROG.BAS", "10 END\r\n");
  put("OTHER.BAS", "10 END\r\n");
  fs::create_hard_link(dir / "PROG.BAS", dir / "HARD.BAS");
  fs::create_symlink(dir / "PROG.BAS", dir / "SOFT.BAS");
  // C names the same directory as B, and D reaches it by a different path through SUB, so
  // comparing path texts would not do. E is a different directory.
  RealDisk mapped({{'B', dir.string()},
                   {'C', dir.string()},
                   {'D', (dir / "SUB" / "..").string()},
                   {'E', (dir / "SUB").string()}});
  struct Case {
    const char* a;
    const char* b;
    bool same;
  };
  // PROG.BAS pairs are files that exist, where hard and soft links count as the same file. NEW.REF
  // exists nowhere, so there the directory and the name must decide: B and D agree, E does not. An
  // unmapped drive or a bad name gives false instead of an error.
  const Case cases[] = {
      {"B:PROG.BAS", "B:PROG.BAS", true},   {"B:PROG.BAS", "C:PROG.BAS", true},
      {"B:PROG.BAS", "c:prog.bas", true},   {"B:PROG.BAS", "D:PROG.BAS", true},
      {"B:PROG.BAS", "B:HARD.BAS", true},   {"B:PROG.BAS", "B:SOFT.BAS", true},
      {"B:PROG.BAS", "B:OTHER.BAS", false}, {"B:PROG.BAS", "E:PROG.BAS", false},
      {"B:PROG.BAS", "B:PROG.REF", false},  {"B:NEW.REF", "D:NEW.REF", true},
      {"B:NEW.REF", "E:NEW.REF", false},    {"B:PROG.BAS", "X:PROG.BAS", false},
      {"B:PROG.BAS", "B:BAD*NAME", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(mapped.sameFile(c.a, c.b), c.same) << c.a << " " << c.b;
    // The answer must not depend on the order of the names, which matters where only one of them
    // exists or is valid.
    EXPECT_EQ(mapped.sameFile(c.b, c.a), c.same) << c.b << " " << c.a;
  }
}

// PC characters above 127 reach the file system in UTF-8: 132 is a-umlaut,
// 254 a black square. A file named with the raw bytes is still found.
TEST_F(RealDiskTest, PcCharactersInNamesAreUtf8OnTheFileSystem) {
  disk->createText("B:X\x84.\xFE")->close();
  EXPECT_EQ(entries(), std::vector<std::string>{"X\xC3\xA4.\xE2\x96\xA0"});
  EXPECT_TRUE(disk->exists("B:x\x84.\xFE"));
  // FEh alone is not valid UTF-8, so this name could not have come from the conversion; it is
  // found by its raw bytes, in small letters too.
  put("RAW.\xFE", "10 END\r\n");
  EXPECT_EQ(readAll("B:RAW.\xFE"), std::vector<std::string>{"10 END"});
  EXPECT_TRUE(disk->sameFile("B:raw.\xFE", "B:RAW.\xFE"));
  disk->remove("B:X\x84.\xFE");
  EXPECT_EQ(entries(), std::vector<std::string>{"RAW.\xFE"});
}

TEST_F(RealDiskTest, DescriptorsAreCloseOnExec) {
  put("X.BAS", "10\r\n");
  // An open takes the lowest free descriptor, and closing it frees that number again, so this
  // learns where the next opens will land.
  int before = ::open("/dev/null", O_RDONLY);
  ::close(before);
  auto reader = disk->openText("B:X.BAS");
  auto records = disk->openRecords("B:X.REF");
  // The lowest free descriptors are the ones just taken.
  for (int fd = before; fd < before + 2; ++fd) {
    int flags = ::fcntl(fd, F_GETFD);
    // A negative result means that the descriptor is not open, so the guess about the numbers was
    // wrong and the flag would tell nothing.
    ASSERT_GE(flags, 0) << fd;
    EXPECT_TRUE(flags & FD_CLOEXEC) << fd;
  }
}

}  // namespace
}  // namespace korva
