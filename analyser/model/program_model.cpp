#include "analyser/model/program_model.h"

#include <algorithm>
#include <map>
#include <set>

#include "analyser/model/memory_record_file.h"
#include "analyser/store/xref_writer.h"
#include "common/xref/display_name.h"
#include "common/xref/xref_reader.h"

namespace korva {

namespace {

// Keeps what the engine tells of the program; the names' places wait for
// the entries read back from the finished file.
class ModelObserver : public ProcessingObserver {
 public:
  explicit ModelObserver(ProgramModel& model) : model_(model) {}

  void lineStarted(std::string_view line, long /*fileLine*/) override {
    model_.lines.emplace_back(line);
  }
  void statementDefined(const DefinitionEvent& e) override {
    model_.statements.push_back({e.statement, e.place.fileLine, e.place});
  }
  void referenceRecorded(const ReferenceEvent& e) override {
    model_.references.push_back({e.source, e.target, e.kind, e.place, e.invalid, false});
  }
  void nameRecorded(const NameEvent& e) override {
    std::string name(e.name);
    // A dimension entry is folded into its array's entry, whose own
    // recording has the same place.
    if (isDimensionEntry(name)) return;
    places[std::move(name)].push_back(e.place);
  }
  void diagnostic(const Diagnostic& d) override {
    model_.diagnostics.push_back({d.kind, std::string(d.text), d.statement, d.fileLine});
  }

  std::map<std::string, std::vector<SourcePlace>> places;  // by the name as recorded

 private:
  ProgramModel& model_;
};

void markMissing(ProgramModel& model) {
  std::set<long> defined;
  for (const auto& s : model.statements) defined.insert(s.number);
  for (auto& r : model.references) r.missing = !r.invalid && !defined.count(r.target);
}

NameCategory categoryOf(int type) {
  if (type == kTypeReservedWord) return NameCategory::ReservedWord;
  if (type == kTypeIoItem) return NameCategory::IoItem;
  return NameCategory::Variable;
}

// The report's order: reserved words, variables, input/output items, each
// in the file's order.
int sectionOf(NameCategory category) {
  switch (category) {
    case NameCategory::ReservedWord:
      return 0;
    case NameCategory::Variable:
      return 1;
    case NameCategory::IoItem:
      return 2;
  }
  return 3;
}

std::string withoutTrailingBlanks(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

ModelName modelName(const NameEntry& entry, ModelObserver& observer) {
  ModelName name;
  name.text = displayName(entry);
  name.category = categoryOf(entry.type);
  name.typeCode = entry.type;
  name.array = isVariableType(entry.type) && entry.name.find("()") != std::string::npos;
  name.dimensions = withoutTrailingBlanks(entry.dimension);
  for (int16_t ref : entry.references) name.statements.push_back(unbiased(ref));
  auto found = observer.places.find(entry.name);
  if (found != observer.places.end()) name.places = std::move(found->second);
  return name;
}

void readNames(RecordFile& file, ModelObserver& observer, ProgramModel& model) {
  XrefReader reader(file);
  NameEntryCursor entries(reader);
  for (NameEntry entry; entries.next(entry);) model.names.push_back(modelName(entry, observer));
  std::stable_sort(model.names.begin(), model.names.end(),
                   [](const ModelName& a, const ModelName& b) {
                     return sectionOf(a.category) < sectionOf(b.category);
                   });
}

}  // namespace

ProgramModel buildProgramModel(TextReader& source, const ProcessingOptions& options,
                               const std::string& programName) {
  ProgramModel model;
  model.programName = programName;
  MemoryRecordFile file;
  ModelObserver observer(model);
  {
    ProgramProcessing processing(file, options, observer);
    try {
      processing.run(source);
    } catch (const FatalStop& stop) {
      model.stop = ModelStop{stop.what(), stop.line, stop.fileLine};
      processing.finishAfterStop();
    }
  }
  markMissing(model);
  readNames(file, observer, model);
  return model;
}

}  // namespace korva
