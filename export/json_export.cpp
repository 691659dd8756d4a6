#include "export/json_export.h"

#include "export/export_text.h"

namespace korva {

namespace {

using json = nlohmann::ordered_json;

json placeJson(const SourcePlace& place) {
  return {{"line", place.fileLine}, {"column", place.column}, {"length", place.length}};
}

json statementJson(const ModelStatement& s) {
  return {{"number", s.number},
          {"line", s.fileLine},
          {"column", s.place.column},
          {"length", s.place.length},
          {"numbered", s.place.length > 0}};
}

json referenceJson(const ModelReference& r) {
  return {{"source", r.source},
          {"target", r.target},
          {"kind", std::string(referenceKindName(r.kind))},
          {"line", r.place.fileLine},
          {"column", r.place.column},
          {"length", r.place.length},
          {"missing", r.missing},
          {"invalid", r.invalid}};
}

json nameJson(const ModelName& n) {
  json places = json::array();
  for (const SourcePlace& p : n.places) places.push_back(placeJson(p));
  return {{"text", pcHighToUnicode(n.text)},
          {"category", std::string(nameCategoryName(n.category))},
          {"type", std::string(typeCodeName(n.typeCode))},
          {"typeCode", n.typeCode},
          {"array", n.array},
          {"dimensions", pcHighToUnicode(n.dimensions)},
          {"statements", n.statements},
          {"places", places}};
}

json diagnosticJson(const ModelDiagnostic& d) {
  return {{"kind", std::string(diagnosticKindName(d.kind))},
          {"text", pcHighToUnicode(d.text)},
          {"statement", d.statement},
          {"line", d.fileLine}};
}

json stopJson(const ModelStop& stop) {
  return {{"kind", "stop"},
          {"text", pcHighToUnicode(stop.message)},
          {"line", stop.fileLine},
          {"source", pcHighToUnicode(stop.line)}};
}

template <typename T, typename F>
json arrayOf(const std::vector<T>& items, F convert) {
  json out = json::array();
  for (const T& item : items) out.push_back(convert(item));
  return out;
}

}  // namespace

json programJson(const ProgramModel& model) {
  json diagnostics = arrayOf(model.diagnostics, diagnosticJson);
  if (model.stop) diagnostics.push_back(stopJson(*model.stop));
  return {{"format", kJsonFormatName},
          {"version", kJsonFormatVersion},
          {"program",
           {{"name", fileNameText(model.programName)},
            {"lines", model.lines.size()},
            {"complete", !model.stop.has_value()}}},
          {"statements", arrayOf(model.statements, statementJson)},
          {"references", arrayOf(model.references, referenceJson)},
          {"names", arrayOf(model.names, nameJson)},
          {"diagnostics", diagnostics}};
}

std::string jsonExport(const std::vector<ProgramModel>& models) {
  json document;
  if (models.size() == 1) {
    document = programJson(models.front());
  } else {
    document = json::array();
    for (const ProgramModel& m : models) document.push_back(programJson(m));
  }
  return document.dump(2) + "\n";
}

}  // namespace korva
