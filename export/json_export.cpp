#include "export/json_export.h"

#include <nlohmann/json.hpp>
#include <string_view>

#include "export/export_text.h"

namespace korva {

namespace {

using json = nlohmann::ordered_json;

// Writes the document as it goes instead of building it whole: a program
// has tens of thousands of statements, references and places, and a
// nlohmann value for each costs several allocations. The writer lays down
// the brackets, commas and keys (this format's own identifiers, which need
// no escaping); every value goes through nlohmann's serializer, which
// writes and escapes it straight onto the output. One serializer serves the
// whole output, so its set-up is paid once. The bytes are those that
// dump() of the whole document would give.
class JsonWriter {
 public:
  explicit JsonWriter(std::string& out)
      : out_(out), serializer_(nlohmann::detail::output_adapter<char, std::string>(out), ' ') {}

  void open(char bracket) {
    separate();
    out_ += bracket;
    first_ = true;
  }
  void close(char bracket) {
    out_ += bracket;
    first_ = false;
  }
  void key(std::string_view name) {
    separate();
    out_ += '"';
    out_ += name;
    out_ += "\":";
    first_ = true;
  }
  void value(const json& v) {
    separate();
    serializer_.dump(v, false, false, 0);
  }
  void member(std::string_view name, const json& v) {
    key(name);
    value(v);
  }

 private:
  // A comma before every member or item but the first of its object or array.
  void separate() {
    if (!first_) out_ += ',';
    first_ = false;
  }

  std::string& out_;
  nlohmann::detail::serializer<json> serializer_;
  bool first_ = true;
};

template <typename T, typename F>
void writeArray(JsonWriter& w, std::string_view key, const std::vector<T>& items, F write) {
  w.key(key);
  w.open('[');
  for (const T& item : items) write(w, item);
  w.close(']');
}

void writeProgramFacts(JsonWriter& w, const ProgramModel& model) {
  w.key("program");
  w.open('{');
  w.member("name", fileNameText(model.programName));
  w.member("lines", model.lines.size());
  w.member("charset", textCharsetName(model.charset));
  w.member("complete", !model.stop.has_value());
  w.close('}');
}

void writeStatement(JsonWriter& w, const ModelStatement& s) {
  w.open('{');
  w.member("number", s.number);
  w.member("line", s.fileLine);
  w.member("column", s.place.column);
  w.member("length", s.place.length);
  w.member("numbered", s.place.length > 0);
  w.close('}');
}

void writeReference(JsonWriter& w, const ModelReference& r) {
  w.open('{');
  w.member("source", r.source);
  w.member("target", r.target);
  w.member("kind", lineRefKindName(r.kind));
  w.member("line", r.place.fileLine);
  w.member("column", r.place.column);
  w.member("length", r.place.length);
  w.member("missing", r.missing);
  w.member("invalid", r.invalid);
  w.close('}');
}

// A name's place as [line, column, length]: a program's names have tens of
// thousands of places, and the short form keeps the document small.
void writePlace(JsonWriter& w, const SourcePlace& place) {
  w.open('[');
  w.value(place.fileLine);
  w.value(place.column);
  w.value(place.length);
  w.close(']');
}

void writeName(JsonWriter& w, const ProgramModel& model, const ModelName& n) {
  const TextCharset charset = model.charset;
  w.open('{');
  w.member("text", unicodeText(n.text, charset));
  w.member("category", nameCategoryName(n.category));
  w.member("type", typeCodeName(n.typeCode));
  w.member("typeCode", n.typeCode);
  w.member("array", n.array);
  w.member("dimensions", unicodeText(n.dimensions, charset));
  writeArray(w, "statements", n.statements, [](JsonWriter& out, long s) { out.value(s); });
  writeArray(w, "places", placesOf(model, n), writePlace);
  w.close('}');
}

void writeDiagnostic(JsonWriter& w, const ModelDiagnostic& d, TextCharset charset) {
  w.open('{');
  w.member("kind", loadNoteKindName(d.kind));
  w.member("severity", noteSeverityName(d.severity));
  w.member("text", unicodeText(d.text, charset));
  w.member("statement", d.statement);
  w.member("line", d.fileLine);
  w.close('}');
}

void writeStop(JsonWriter& w, const ModelStop& stop, TextCharset charset) {
  w.open('{');
  w.member("kind", "stop");
  w.member("text", unicodeText(stop.message, charset));
  w.member("line", stop.fileLine);
  w.member("source", unicodeText(stop.line, charset));
  w.close('}');
}

void writeProgram(JsonWriter& w, const ProgramModel& model,
                  const std::vector<ExportedFinding>& findings) {
  w.open('{');
  w.member("format", kJsonFormatName);
  w.member("version", kJsonFormatVersion);
  writeProgramFacts(w, model);
  writeArray(w, "statements", model.statements, writeStatement);
  writeArray(w, "references", model.references, writeReference);
  const TextCharset charset = model.charset;
  writeArray(w, "names", model.names,
             [&](JsonWriter& out, const ModelName& n) { writeName(out, model, n); });
  w.key("diagnostics");
  w.open('[');
  for (const ModelDiagnostic& d : model.diagnostics) writeDiagnostic(w, d, charset);
  if (model.stop) writeStop(w, *model.stop, charset);
  w.close(']');
  writeArray(w, "findings", findings, [&](JsonWriter& out, const ExportedFinding& f) {
    out.value(findingJson(f, charset));
  });
  w.close('}');
}

}  // namespace

nlohmann::ordered_json findingJson(const ExportedFinding& f, TextCharset charset) {
  return {{"check", f.check},
          {"severity", f.severity},
          {"line", f.line},
          {"column", f.column},
          {"text", unicodeText(f.text, charset)}};
}

nlohmann::ordered_json findingJson(const ExportedFinding& f) {
  return findingJson(f, TextCharset::Pc);
}

std::string jsonExport(const std::vector<ProgramModel>& models) {
  return jsonExport(models, {});
}

std::string jsonExport(const std::vector<ProgramModel>& models,
                       const std::vector<std::vector<ExportedFinding>>& findings) {
  static const std::vector<ExportedFinding> none;
  auto findingsOf = [&](size_t i) -> const std::vector<ExportedFinding>& {
    return i < findings.size() ? findings[i] : none;
  };
  std::string out;
  JsonWriter writer(out);
  if (models.size() == 1) {
    writeProgram(writer, models.front(), findingsOf(0));
  } else {
    writer.open('[');
    for (size_t i = 0; i < models.size(); ++i) writeProgram(writer, models[i], findingsOf(i));
    writer.close(']');
  }
  out += '\n';
  return out;
}

}  // namespace korva
