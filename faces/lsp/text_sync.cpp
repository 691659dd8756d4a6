#include "faces/lsp/text_sync.h"

#include <fstream>
#include <iterator>

#include "faces/lsp/text_codec.h"
#include "formats/tokenised/detokeniser.h"

namespace korva::lsp {

namespace {

// The most bytes of a saved program the server reads.
constexpr size_t kMostProgramBytes = 1024 * 1024;

// Reads the program behind a file: URI when it was saved tokenised or
// protected, and opens the document as its text.
void openSavedForm(Document& d) {
  std::string path = pathOfUri(d.uri);
  if (path.empty()) return;
  std::ifstream in(path, std::ios::binary);
  if (!in) return;
  std::string bytes;
  bytes.resize(kMostProgramBytes);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<size_t>(in.gcount()));
  ProgramForm form = programForm(bytes);
  if (form == ProgramForm::Text) return;
  std::string name = documentName(d.uri);
  d.readOnly = true;
  try {
    std::vector<std::string> lines = splitEditorLines(detokenise(bytes));
    if (!lines.empty() && lines.back().empty()) lines.pop_back();
    d.lines = fileLinesAsPc(std::move(lines));
    d.note = name + " is a " + programFormName(form) +
             " program: the server reads it as the text the interpreter lists, read-only "
             "(korvatex/programText gives that text; to edit it, convert it with: korvatex "
             "detokenise " +
             name + " -o " + name + ".TXT)";
  } catch (const TokenisedError& e) {
    d.lines.clear();
    d.note = name + " is a " + std::string(programFormName(form)) +
             " program that cannot be read: damaged tokenised program: " + e.what();
  }
}

TextRange rangeOf(const json& r) {
  return {r.at("start").at("line").get<long>(), r.at("start").at("character").get<long>(),
          r.at("end").at("line").get<long>(), r.at("end").at("character").get<long>()};
}

}  // namespace

Document& openDocument(DocumentStore& store, const json& params) {
  const json& item = params.at("textDocument");
  Document& d = store.open(item.at("uri").get<std::string>(), item.value("version", 0L),
                           item.at("text").get<std::string>());
  openSavedForm(d);
  return d;
}

std::vector<TextChange> changesOf(const json& contentChanges) {
  std::vector<TextChange> changes;
  for (const auto& c : contentChanges) {
    TextChange change;
    change.text = c.at("text").get<std::string>();
    if (c.contains("range")) change.range = rangeOf(c.at("range"));
    changes.push_back(std::move(change));
  }
  return changes;
}

Document* changeDocument(DocumentStore& store, const json& params) {
  const json& item = params.at("textDocument");
  std::string uri = item.at("uri").get<std::string>();
  Document* d = store.find(uri);
  if (d == nullptr || d->readOnly) return d;
  if (!store.change(uri, item.value("version", d->version + 1),
                    changesOf(params.at("contentChanges")))) {
    return nullptr;
  }
  return d;
}

void closeDocument(DocumentStore& store, const json& params) {
  store.close(params.at("textDocument").at("uri").get<std::string>());
}

}  // namespace korva::lsp
