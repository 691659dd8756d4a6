/*
 * Runs small whole programs through the engine on an in-memory disk and checks both results: what
 * the observer was told, and what the cross-reference file holds when read back. Each test builds
 * a ProgramRun, which stores the source text and opens both files, then hands its members to
 * processProgram or, to go on after a stop, to ProgramProcessing. The file is reopened by name for
 * the checks while the writing side is still open.
 */
#include "engine/analysis/process_program.h"

#include <gtest/gtest.h>

#include "engine/analysis/recording_observer.h"
#include "platform/devices/basic_error.h"
#include "testing/memory_disk.h"
#include "formats/xref/xref_layout.h"
#include "formats/xref/xref_reader.h"

namespace korva {
namespace {

using Strings = std::vector<std::string>;

// The disk is declared before the two streams opened from it, so it is destroyed after them.
struct ProgramRun {
  explicit ProgramRun(const std::string& program, int level = 2) {
    disk.setFile("PROG.BAS", program);
    source = disk.openText("PROG.BAS");
    xref = disk.openRecords("PROG.REF");
    options.level = level;
    options.date = "03-07-1986";
    options.time = "10:11:12";
    options.sourceName = "PROG.BAS";
  }
  HeaderKind header() {
    Record r{};
    auto f = disk.openRecordsForReading("PROG.REF");
    // Checked first because an empty file has no record 1 to read.
    if (f->size() == 0) return HeaderKind::NotXref;
    f->read(1, r);
    return headerKind(r);
  }
  Strings names() {
    auto f = disk.openRecordsForReading("PROG.REF");
    XrefReader reader(*f);
    NameEntryCursor cursor(reader);
    Strings out;
    // Gives "name/type"; a blank before the slash is the fill to even length, as in "A /2".
    for (NameEntry e; cursor.next(e);) out.push_back(e.name + "/" + std::to_string(e.type));
    return out;
  }

  MemoryDisk disk;
  std::unique_ptr<TextReader> source;
  std::unique_ptr<RecordFile> xref;
  ProcessingOptions options;
  test::RecordingObserver observer;
};

TEST(ProcessProgram, TellsEachLineTheFlushAndTheEndAndWritesACompleteFile) {
  ProgramRun run("10 A=1\r\n20 GOTO 10\r\n\x1a");
  processProgram(*run.source, *run.xref, run.options, run.observer);
  EXPECT_EQ(run.observer.lines, (Strings{"10 A=1", "20 GOTO 10"}));
  // One batch gives four steps: sorting and writing, each for names and for statements.
  EXPECT_EQ(run.observer.progressEvents.size(), 4u);
  EXPECT_EQ(run.observer.batches, 1);
  EXPECT_EQ(run.observer.endings, 1);
  EXPECT_FALSE(run.observer.statementDiagnosticTold());
  EXPECT_EQ(run.header(), HeaderKind::Complete);
  EXPECT_EQ(run.names(), (Strings{"A /2", "GOTO/5"}));
}

TEST(ProcessProgram, TheLevelDecidesTheReservedWords) {
  // Level 1 takes out both "ON TIMER" and "TIMER ", so ON stands alone and TIMER is recorded like
  // a variable.
  const std::pair<int, Strings> cases[] = {
      {1, {"ON/5", "TIMER /2"}},
      {2, {"ON TIMER/5"}},
      {3, {"ON TIMER/5"}},
  };
  for (const auto& [level, names] : cases) {
    ProgramRun run("10 ON TIMER\r\n\x1a", level);
    processProgram(*run.source, *run.xref, run.options, run.observer);
    EXPECT_EQ(run.names(), names) << level;
  }
}

TEST(ProcessProgram, ALevelOutsideOneToThreeIsRefusedBeforeAnythingIsRead) {
  for (int level : {0, 4, -1}) {
    ProgramRun run("10 A=1\r\n\x1a", level);
    try {
      processProgram(*run.source, *run.xref, run.options, run.observer);
      FAIL() << level;
    } catch (const BasicError& e) {
      EXPECT_EQ(e.number(), err::kIllegalFunctionCall);
    }
    EXPECT_TRUE(run.observer.lines.empty());
    EXPECT_EQ(run.header(), HeaderKind::NotXref);
  }
}

TEST(ProcessProgram, AStopCanBeFinishedIntoACompleteFileOfTheLinesBefore) {
  // The third line has no number and stops the run, so D is never reached.
  ProgramRun run("10 A=1\r\n20 B=2\r\nC=3\r\n30 D=4\r\n\x1a");
  ProgramProcessing processing(*run.xref, run.options, run.observer);
  EXPECT_THROW(processing.run(*run.source), FatalStop);
  EXPECT_EQ(run.header(), HeaderKind::NotXref) << "nothing flushed before the stop";
  processing.finishAfterStop();
  EXPECT_EQ(run.header(), HeaderKind::Complete);
  EXPECT_EQ(run.names(), (Strings{"A /2", "B /2"}));
}

}  // namespace
}  // namespace korva
