#pragma once
// Test support for the lister's tests: a lister run on an in-memory disk
// and printer with a headless console driven by a key script, and a
// builder of small cross-reference files written byte by byte.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/terminal/console.h"
#include "platform/terminal/headless_terminal.h"
#include "testing/memory_disk.h"
#include "testing/memory_printer.h"
#include "faces/lister/lister_error_handler.h"
#include "faces/lister/lister_run.h"
#include "faces/lister/xref_report.h"

namespace korva::test {

// Biased statement number as the file holds it.
constexpr int16_t biased(int statement) {
  return static_cast<int16_t>(statement - 32767);
}
constexpr int16_t kDef = -32768;
constexpr int16_t kInvalid = 32765;

struct TestItem {
  int16_t target;
  int16_t source;
};

struct TestEntry {
  int type;
  std::string name;  // as recorded: even length
  std::string dimension;
  std::vector<int> references;  // statement numbers
};

inline void putLe16(std::string& bytes, size_t at, int value) {
  auto v = static_cast<uint16_t>(static_cast<int16_t>(value));
  bytes[at] = static_cast<char>(v & 0xFF);
  bytes[at + 1] = static_cast<char>(v >> 8);
}

inline void appendLe16(std::string& bytes, int value) {
  bytes += "  ";
  putLe16(bytes, bytes.size() - 2, value);
}

inline std::string entryBytes(const TestEntry& e) {
  std::string b;
  appendLe16(b, e.type);
  appendLe16(b, static_cast<int>(e.name.size()));
  appendLe16(b, static_cast<int>(e.dimension.size()));
  appendLe16(b, static_cast<int>(e.references.size()));
  b += e.name;
  b += e.dimension;
  for (int r : e.references) appendLe16(b, biased(r));
  appendLe16(b, static_cast<int>(b.size() / 2 + 1));
  return b;
}

// The header's section bounds of a built file.
struct XrefLayoutValues {
  long statementCount = 0;
  long nameStartRecord = 0;
  int nameStartWord = 0;
  long nameEndRecord = 0;
};

// A complete cross-reference file: header, statement records, two spare
// records, the name section ending with word 64 of its last record.
inline std::string buildXref(const std::vector<TestItem>& items,
                             const std::vector<TestEntry>& entries,
                             const std::string& source = "PROG.BAS",
                             XrefLayoutValues* layout = nullptr) {
  long statementRecords = (static_cast<long>(items.size()) + 31) / 32;
  std::string names;
  for (const TestEntry& e : entries) names += entryBytes(e);
  long words = static_cast<long>(names.size() / 2);
  long nameRecords = (words + 63) / 64;
  long firstFree = 4 + statementRecords;
  XrefLayoutValues v;
  v.statementCount = static_cast<long>(items.size());
  v.nameEndRecord = firstFree + nameRecords - 1;
  long filler = nameRecords * 64 - words;
  v.nameStartRecord = words == 0 ? v.nameEndRecord + 1 : firstFree;
  v.nameStartWord = words == 0 ? 1 : static_cast<int>(filler + 1);
  long lastRecord = v.nameEndRecord < firstFree ? firstFree - 1 : v.nameEndRecord;
  std::string file(static_cast<size_t>(128 * lastRecord), ' ');
  std::string header = "Quillmark Systems VKT Utility 03-07-198610:11:12" + source;
  header.resize(62, ' ');
  file.replace(0, header.size(), header);
  putLe16(file, 62, 0);
  putLe16(file, 64, static_cast<int>(v.statementCount));
  putLe16(file, 66, static_cast<int>(v.nameStartRecord));
  putLe16(file, 68, v.nameStartWord);
  putLe16(file, 70, static_cast<int>(v.nameEndRecord));
  for (size_t i = 0; i < items.size(); ++i) {
    size_t at = 128 + 4 * i;
    putLe16(file, at, items[i].target);
    putLe16(file, at + 2, items[i].source);
  }
  if (words > 0) {
    size_t start = static_cast<size_t>(128 * (firstFree - 1));
    for (long j = 1; j <= filler; ++j)
      putLe16(file, start + 2 * static_cast<size_t>(j - 1), static_cast<int>(filler + 1 - j));
    file.replace(start + 2 * static_cast<size_t>(filler), names.size(), names);
  }
  if (layout) *layout = v;
  return file;
}

// A lister run on memory devices; the key script drives the console.
struct ListerHarness {
  explicit ListerHarness(const std::string& script)
      : script_(script),
        terminal(
            [this] {
              if (pos_ >= script_.size()) return -1;
              return static_cast<int>(static_cast<unsigned char>(script_[pos_++]));
            },
            [this](const std::string& text) { snapshots += text; }, "", "03-07-1986 10:11:12"),
        console(terminal),
        errors(console),
        run(console, disk, printer, errors) {
    console.trap().setHandler([] { throw ReturnToAnalyser{}; });
    console.trap().arm();
    run.handOffName = "KO$VATEX.101";
  }

  void useXref(const std::string& bytes, const std::string& name = "PROG.REF") {
    disk.setFile(name, bytes);
    run.settings.xrefName = name;
    errors.setXrefName(name);
  }
  std::string row(int r) { return console.screen().rowText(r); }

 private:
  std::string script_;
  size_t pos_ = 0;

 public:
  std::string snapshots;
  HeadlessTerminal terminal;
  Console console;
  MemoryDisk disk;
  MemoryPrinter printer;
  ListerErrorHandler errors;
  ListerRun run;
};

}  // namespace korva::test

namespace korva::test {

struct MutantRun {
  bool refused = false;      // the refusal message was shown
  bool finished = false;     // the report ran to its end
  bool readPastEnd = false;  // a record beyond the file was asked for
  std::string printed;
};

// A key script that pages through a report of up to `pages` screen pages:
// one press of the space bar at each page, time passing after it (so that
// it is no double press), then F10 for a refusal.
inline std::string pagingScript(int pages) {
  std::string script;
  for (int i = 0; i < pages; ++i) script += "<SPACE><TICKS 10>";
  return script + "<F10>";
}

// Runs the report of the given bytes on the screen and the printer, the key
// script answering every wait (space bars, then F10 for a refusal).
inline MutantRun reportMutant(const std::string& bytes,
                              const std::string& script = "<SPACE><SPACE><SPACE><SPACE><F10>") {
  ListerHarness h(script);
  h.run.settings.screenReport = 1;
  h.run.settings.printerReport = 1;
  h.run.paperPromptFlag = false;
  h.useXref(bytes);
  MutantRun result;
  try {
    runXrefReport(h.run);
    result.finished = true;
  } catch (const ReturnToAnalyser&) {
  } catch (const ScriptExhausted&) {
  }
  long records = static_cast<long>((bytes.size() + 127) / 128);
  for (const DiskEvent& e : h.disk.events())
    if (e.kind == DiskEventKind::ReadRecord && (e.record < 1 || e.record > records))
      result.readPastEnd = true;
  for (int r = 1; r <= 24; ++r)
    if (h.row(r).rfind("Cross reference file  PROG.REF  cannot be reported:", 0) == 0)
      result.refused = true;
  result.printed = h.printer.output();
  return result;
}

}  // namespace korva::test
