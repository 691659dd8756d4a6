// TO BE REPLACED: a stand-in for the engine's buildProgramModel until it is
// merged: the real processing with its cross-reference file in memory, the
// lines as read, a statement for each line (numbered or belonging to the
// one before), whatever the observer is told, and the stop.
#include <cctype>
#include <unordered_set>

#include "analyser/model/program_model.h"

namespace korva {

namespace {

// Holds the cross-reference records in memory, numbered from 1. Unlike a reader that throws, it
// gives zeros for a number outside the stored range and silently drops a write below 1.
class MemoryRecords : public RecordFile {
 public:
  void read(long record, Record& out) override {
    out.fill(0);
    if (record >= 1 && static_cast<size_t>(record) <= records_.size()) {
      out = records_[static_cast<size_t>(record - 1)];
    }
  }
  void write(long record, const Record& in) override {
    if (record < 1) return;
    if (records_.size() < static_cast<size_t>(record)) records_.resize(static_cast<size_t>(record));
    records_[static_cast<size_t>(record - 1)] = in;
  }
  void sync() override {}
  long size() override { return static_cast<long>(records_.size()); }
  void close() override {}

 private:
  std::vector<Record> records_;
};

// Keeps a copy of each line it hands on, so that file line n ends up at index n - 1 of `lines_`.
class KeepingReader : public TextReader {
 public:
  KeepingReader(TextReader& in, std::vector<std::string>& lines) : in_(in), lines_(lines) {}
  bool readLine(std::string& line) override {
    if (!in_.readLine(line)) return false;
    lines_.push_back(line);
    return true;
  }

 private:
  TextReader& in_;
  std::vector<std::string>& lines_;
};

// Copies what the processing reports into the model as it arrives. The last field of a reference,
// `missing`, starts as false because it can only be settled once all statements are known.
class ModelObserver : public ProcessingObserver {
 public:
  explicit ModelObserver(ProgramModel& m) : m_(m) {}
  void referenceRecorded(const ReferenceEvent& e) override {
    m_.references.push_back({e.source, e.target, e.kind, e.place, e.invalid, false});
  }
  void diagnostic(const Diagnostic& d) override {
    m_.diagnostics.push_back({d.kind, std::string(d.text), d.statement, d.fileLine});
  }

 private:
  ProgramModel& m_;
};

// Gives each line a statement, with `current` carrying the number over to lines without one. "10
// A" followed by "B" gives number 10 twice, with place lengths 2 and 0. Lines before the first
// number get 0.
void addStatements(ProgramModel& m, long lastLine) {
  long current = 0;
  for (long l = 1; l <= lastLine && static_cast<size_t>(l) <= m.lines.size(); ++l) {
    const std::string& line = m.lines[static_cast<size_t>(l - 1)];
    size_t digits = 0;
    while (digits < line.size() && std::isdigit(static_cast<unsigned char>(line[digits]))) ++digits;
    // A run of six or more digits is not taken as a number, which also keeps stol within range.
    // The digits must start in the first column.
    if (digits > 0 && digits <= 5) current = std::stol(line.substr(0, digits));
    int length = digits > 0 && digits <= 5 ? static_cast<int>(digits) : 0;
    m.statements.push_back({current, l, {l, 1, length}});
  }
}

}  // namespace

ProgramModel buildProgramModel(TextReader& source, const ProcessingOptions& options,
                               const std::string& programName) {
  ProgramModel m;
  m.programName = programName;
  KeepingReader reader(source, m.lines);
  MemoryRecords xref;
  ModelObserver observer(m);
  long last = 0;
  try {
    // Reading through `reader` fills m.lines as a side effect, so the lines read before a stop are
    // kept as well.
    processProgram(reader, xref, options, observer);
    last = static_cast<long>(m.lines.size());
  } catch (const FatalStop& stop) {
    m.stop = ModelStop{stop.what(), stop.line, stop.fileLine};
    last = stop.fileLine - 1;
  }
  addStatements(m, last);
  std::unordered_set<long> defined;
  for (const ModelStatement& s : m.statements) {
    // Length 0 marks a line that only inherited its number, so it defines nothing.
    if (s.place.length > 0) defined.insert(s.number);
  }
  // Done after the whole program is read, so a jump forward to a later line is not called missing.
  // Invalid references are never marked.
  for (ModelReference& r : m.references) r.missing = !r.invalid && defined.count(r.target) == 0;
  return m;
}

}  // namespace korva
