#include "engine/model/program_model.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "engine/model/memory_record_file.h"
#include "engine/store/xref_writer.h"
#include "formats/xref/display_name.h"
#include "formats/xref/xref_reader.h"

namespace korva {

namespace {

// The places of the names as the engine records them, one slot per
// distinct name: a program records a few hundred names many thousands of
// times, so each recording costs one probe of a flat hash table and no
// copy of the name.
class RecordedPlaces {
 public:
  void add(std::string_view name, const SourcePlace& place) {
    Slot& slot = slotOf(name);
    if (!slot.folded) slot.places.push_back(place);
  }

  // The places recorded under `name`, moved out; none when it was never
  // recorded.
  std::vector<SourcePlace> take(std::string_view name) {
    uint32_t entry = table_[positionOf(name, hashOf(name))];
    if (entry == 0) return {};
    return std::move(slots_[entry - 1].places);
  }

 private:
  struct Slot {
    std::string name;
    uint64_t hash = 0;
    bool folded = false;  // a dimension entry, folded into its array's entry
    std::vector<SourcePlace> places;
  };

  // FNV-1a: names are a few bytes long.
  static uint64_t hashOf(std::string_view text) {
    uint64_t hash = 14695981039346656037ull;
    for (char c : text) hash = (hash ^ static_cast<uint8_t>(c)) * 1099511628211ull;
    return hash;
  }

  size_t mask() const { return table_.size() - 1; }

  // The position of `name` in the table, or the free position where it
  // goes.
  size_t positionOf(std::string_view name, uint64_t hash) const {
    size_t i = hash & mask();
    for (; table_[i] != 0; i = (i + 1) & mask()) {
      const Slot& slot = slots_[table_[i] - 1];
      if (slot.hash == hash && slot.name == name) break;
    }
    return i;
  }

  Slot& slotOf(std::string_view name) {
    uint64_t hash = hashOf(name);
    size_t i = positionOf(name, hash);
    if (table_[i] != 0) return slots_[table_[i] - 1];
    // A dimension entry's own recording has the same place as its array's.
    slots_.push_back({std::string(name), hash, isDimensionEntry(std::string(name)), {}});
    table_[i] = static_cast<uint32_t>(slots_.size());
    if (slots_.size() * 2 > table_.size()) grow();
    return slots_.back();
  }

  // Keeps the table at most half full, so that probes stay short.
  void grow() {
    std::vector<uint32_t> table(table_.size() * 2, 0);
    for (size_t n = 0; n < slots_.size(); ++n) {
      size_t i = slots_[n].hash & (table.size() - 1);
      while (table[i] != 0) i = (i + 1) & (table.size() - 1);
      table[i] = static_cast<uint32_t>(n + 1);
    }
    table_ = std::move(table);
  }

  std::vector<Slot> slots_;                                     // in the order first recorded
  std::vector<uint32_t> table_ = std::vector<uint32_t>(64, 0);  // slot number + 1, 0 when free
};

// Keeps what the engine tells of the program; the names' places wait for
// the entries read back from the finished file.
class ModelObserver : public ProcessingObserver {
 public:
  explicit ModelObserver(EngineModel& model) : model_(model) {}

  void lineStarted(std::string_view line, long /*fileLine*/) override {
    model_.lines.emplace_back(line);
  }
  void statementDefined(const DefinitionEvent& e) override {
    model_.statements.push_back({e.statement, e.place.fileLine, e.place});
  }
  void referenceRecorded(const ReferenceEvent& e) override {
    model_.references.push_back({e.source, e.target, e.kind, e.place, e.invalid, false});
  }
  void nameRecorded(const NameEvent& e) override { places.add(e.name, e.place); }
  void diagnostic(const Diagnostic& d) override {
    model_.diagnostics.push_back({d.kind, std::string(d.text), d.statement, d.fileLine});
  }

  RecordedPlaces places;

 private:
  EngineModel& model_;
};

// Statement numbers run from 0 to 65529, so the defined ones are a table
// of flags indexed by number.
void markMissing(EngineModel& model) {
  long highest = -1;
  for (const auto& s : model.statements) highest = std::max(highest, s.number);
  std::vector<bool> defined(static_cast<size_t>(highest + 1));
  for (const auto& s : model.statements) {
    if (s.number >= 0) defined[static_cast<size_t>(s.number)] = true;
  }
  auto isDefined = [&](long n) {
    return n >= 0 && n <= highest && defined[static_cast<size_t>(n)];
  };
  for (auto& r : model.references) r.missing = !r.invalid && !isDefined(r.target);
}

EngineNameCategory categoryOf(int type) {
  if (type == kTypeReservedWord) return EngineNameCategory::ReservedWord;
  if (type == kTypeIoItem) return EngineNameCategory::IoItem;
  return EngineNameCategory::Variable;
}

// The report's order: reserved words, variables, input/output items, each
// in the file's order.
int sectionOf(EngineNameCategory category) {
  switch (category) {
    case EngineNameCategory::ReservedWord:
      return 0;
    case EngineNameCategory::Variable:
      return 1;
    case EngineNameCategory::IoItem:
      return 2;
  }
  return 3;
}

std::string withoutTrailingBlanks(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

EngineName modelName(const NameEntry& entry, ModelObserver& observer) {
  EngineName name;
  name.text = displayName(entry);
  name.category = categoryOf(entry.type);
  name.typeCode = entry.type;
  name.array = isVariableType(entry.type) && entry.name.find("()") != std::string::npos;
  name.dimensions = withoutTrailingBlanks(entry.dimension);
  name.statements.reserve(entry.references.size());
  for (int16_t ref : entry.references) name.statements.push_back(unbiased(ref));
  name.places = observer.places.take(entry.name);
  return name;
}

void readNames(RecordFile& file, ModelObserver& observer, EngineModel& model) {
  XrefReader reader(file);
  NameEntryCursor entries(reader);
  for (NameEntry entry; entries.next(entry);) model.names.push_back(modelName(entry, observer));
  std::stable_sort(model.names.begin(), model.names.end(),
                   [](const EngineName& a, const EngineName& b) {
                     return sectionOf(a.category) < sectionOf(b.category);
                   });
}

// The file holds at most 32767 statement items, definitions and references
// together, so a program that fits has no more statements or references
// than that, nor more lines unless it has lines without numbers. Room for
// that many is reserved before processing starts: capacity never written
// costs address space only, and the vectors never move or copy their
// elements while they fill.
void reserveRoom(EngineModel& model) {
  model.lines.reserve(kMaxFileWord);
  model.statements.reserve(kMaxFileWord);
  model.references.reserve(kMaxFileWord);
}

}  // namespace

EngineModel buildProgramModel(TextReader& source, const ProcessingOptions& options,
                              const std::string& programName) {
  EngineModel model;
  model.programName = programName;
  reserveRoom(model);
  MemoryRecordFile file;
  ModelObserver observer(model);
  {
    ProgramProcessing processing(file, options, observer);
    try {
      processing.run(source);
    } catch (const FatalStop& stop) {
      model.stop = EngineStop{stop.what(), stop.line, stop.fileLine};
      processing.finishAfterStop();
    }
  }
  markMissing(model);
  readNames(file, observer, model);
  return model;
}

}  // namespace korva
