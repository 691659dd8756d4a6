#include "export/json_export.h"

#include "export/export_text.h"

namespace korva {

namespace {

using json = nlohmann::ordered_json;

template <typename T, typename F>
json arrayOf(const std::vector<T>& items, F convert) {
  json out = json::array();
  out.get_ref<json::array_t&>().reserve(items.size());
  for (const T& item : items) out.push_back(convert(item));
  return out;
}

// A name's place as [line, column, length]: a program's names have tens of
// thousands of places, and the short form keeps the document small.
json placeJson(const SourcePlace& place) {
  json out = json::array();
  out.push_back(place.fileLine);
  out.push_back(place.column);
  out.push_back(place.length);
  return out;
}

// Objects are filled key by key: an initializer list copies every value.
json statementJson(const ModelStatement& s) {
  json out = json::object();
  out["number"] = s.number;
  out["line"] = s.fileLine;
  out["column"] = s.place.column;
  out["length"] = s.place.length;
  out["numbered"] = s.place.length > 0;
  return out;
}

json referenceJson(const ModelReference& r) {
  json out = json::object();
  out["source"] = r.source;
  out["target"] = r.target;
  out["kind"] = referenceKindName(r.kind);
  out["line"] = r.place.fileLine;
  out["column"] = r.place.column;
  out["length"] = r.place.length;
  out["missing"] = r.missing;
  out["invalid"] = r.invalid;
  return out;
}

json nameJson(const ModelName& n) {
  json places = arrayOf(n.places, placeJson);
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
  return document.dump() + "\n";
}

}  // namespace korva
