// The engine alone (analysis, store, file format; no terminal code linked)
// runs a corpus program with a recording observer; the real analyser runs
// the same program headless, watched at every checkpoint. What the engine
// told (each line, each progress line, the diagnostics) is what the screen
// showed, and both wrote the same cross-reference file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/analysis/process_program.h"
#include "engine/analysis/recording_observer.h"
#include "engine/model/memory_record_file.h"
#include "platform/devices/pc_charset.h"
#include "testing/memory_disk.h"
#include "tests/harness.h"

namespace korva {
namespace {

namespace fs = std::filesystem;

constexpr int kStatusColumns = 79;

struct EngineRun {
  std::string program;
  test::RecordingObserver observer;
  // Everything the status line was given, in order: lines and progress.
  std::vector<std::string> status;
  std::string file;
};

// Records the status texts as well as everything the recording observer keeps.
class StatusRecorder : public test::RecordingObserver {
 public:
  void lineStarted(std::string_view line, long fileLine) override {
    RecordingObserver::lineStarted(line, fileLine);
    status.emplace_back(line);
  }
  void progress(const ProgressEvent& e) override {
    RecordingObserver::progress(e);
    status.push_back(progressWords(e));
  }
  std::vector<std::string> status;
};

ProcessingOptions options() {
  ProcessingOptions o;
  o.date = "03-07-1986";
  o.time = "10:11:12";
  o.sourceName = "PROG.BAS";
  return o;
}

std::string fileBytes(MemoryRecordFile& file) {
  std::string bytes;
  Record r;
  for (long i = 1; i <= file.size(); ++i) {
    file.read(i, r);
    bytes.append(reinterpret_cast<const char*>(r.data()), r.size());
  }
  return bytes;
}

// The engine's run of a program, or nothing when it stops.
std::optional<EngineRun> runEngine(const std::string& program) {
  MemoryDisk disk;
  disk.setFile("PROG.BAS", program);
  auto source = disk.openText("PROG.BAS");
  MemoryRecordFile file;
  StatusRecorder observer;
  try {
    processProgram(*source, file, options(), observer);
  } catch (const FatalStop&) {
    return std::nullopt;
  }
  EngineRun run;
  run.program = program;
  run.status = observer.status;
  run.observer = observer;
  run.file = fileBytes(file);
  return run;
}

// Blanks at both ends removed: the screen places a progress line's words,
// the engine tells only the words.
std::string trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  text.erase(0, text.find_first_not_of(' ') == std::string::npos ? text.size()
                                                                  : text.find_first_not_of(' '));
  return text;
}

// A status text as the screen shows it: cut to 79 columns, in UTF-8,
// blanks at both ends removed.
std::string onScreen(const std::string& text) {
  return trimmed(pcTextToUtf8(text.substr(0, std::min<size_t>(text.size(), kStatusColumns))));
}

std::vector<std::string> withoutRepeats(const std::vector<std::string>& texts) {
  std::vector<std::string> out;
  for (const auto& t : texts)
    if (!t.empty() && (out.empty() || out.back() != t)) out.push_back(t);
  return out;
}

// Row 25 of each snapshot, the blinking stars of a progress line taken out.
std::vector<std::string> statusRows(const test::RunResult& r) {
  std::vector<std::string> rows;
  for (const auto& s : r.snapshots) {
    std::string line = s.line(25);
    for (size_t col : {1u, 73u})
      if (line.size() >= col + 5 && line.compare(col, 5, "* * *") == 0)
        line.replace(col, 5, "     ");
    rows.push_back(trimmed(line));
  }
  return rows;
}

// The smallest corpus program that the engine processes to its end with a
// few diagnostics that each fit one screen row.
std::optional<EngineRun> chooseProgram() {
  std::vector<fs::path> programs;
  for (const auto& e : fs::directory_iterator(KORVA_CORPUS_DIR))
    if (e.path().extension() == ".BAS") programs.push_back(e.path());
  std::sort(programs.begin(), programs.end(), [](const fs::path& a, const fs::path& b) {
    return fs::file_size(a) < fs::file_size(b);
  });
  for (const auto& path : programs) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    auto run = runEngine(bytes.str());
    if (!run) continue;
    const auto& d = run->observer.diagnostics;
    bool fits = std::all_of(d.begin(), d.end(), [](const auto& x) { return x.text.size() < 80; });
    if (d.size() >= 2 && d.size() <= 15 && fits) return run;
  }
  return std::nullopt;
}

TEST(EngineAlone, ToldWhatTheScreenRunShowsAndWroteTheSameFile) {
  if (!test::corpusAvailable())
    GTEST_SKIP() << "corpus folder " << KORVA_CORPUS_DIR << " is not there; nothing to compare";
  auto engine = chooseProgram();
  ASSERT_TRUE(engine) << "no corpus program with a few diagnostics";

  test::Sandbox sb;
  sb.write("PROG.BAS", engine->program);
  std::string script = "<F1><F10>prog<ENTER><ENTER>";
  for (long i = 0; i < engine->observer.checkpoints; ++i) script += "<WORK 1><SNAP>";
  test::RunResult screen = sb.run("korvatex", script);
  ASSERT_FALSE(screen.snapshots.empty());

  // Every line and progress line the engine told, and the wait after the
  // diagnostics, in the order the status line showed them.
  std::vector<std::string> told;
  for (const auto& s : engine->status) told.push_back(onScreen(s));
  told.push_back(trimmed(std::string(26, ' ') + "PRESS SPACE BAR TO CONTINUE"));
  EXPECT_EQ(withoutRepeats(statusRows(screen)), withoutRepeats(told));

  // At the wait the diagnostics stand above the cursor, the last at the bottom.
  const test::Snapshot& last = screen.last();
  const auto& diagnostics = engine->observer.diagnostics;
  size_t shown = std::min(diagnostics.size(), static_cast<size_t>(last.row - 1));
  ASSERT_GE(shown, 2u);
  for (size_t i = 0; i < shown; ++i) {
    const auto& d = diagnostics[diagnostics.size() - shown + i];
    EXPECT_EQ(last.line(last.row - static_cast<int>(shown - i)), trimmed(d.text));
  }
  EXPECT_EQ(engine->observer.endings, 1);
  EXPECT_TRUE(engine->observer.statementDiagnosticTold());

  EXPECT_EQ(sb.read("PROG.REF"), engine->file);
}

}  // namespace
}  // namespace korva
