/*
 * Turns the views of programs into the protocol's symbols, for one document's outline and for a
 * search over the whole workspace. Both take their entries from symbolsOf, which gathers
 * subroutines, DEF FN functions and DATA blocks. The search starts from the open documents and
 * adds the programs found on disk under the folder. Those are read through viewOfFile, which keeps
 * each view in files_ until the file's time or size changes.
 */
#include "faces/lsp/symbols.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

#include "faces/lsp/documents.h"
#include "faces/lsp/text_codec.h"
#include "formats/tokenised/detokeniser.h"

namespace korva::lsp {

namespace {

// Symbol kinds of the protocol.
constexpr int kSymbolFunction = 12;
constexpr int kSymbolMethod = 6;
constexpr int kSymbolConstant = 14;
// The most programs of a folder the workspace symbols read.
constexpr size_t kMostFolderPrograms = 2000;
// The most entries of the folder's tree looked at (a folder such as / is
// not walked whole).
constexpr size_t kMostFolderEntries = 50000;
// A longer file is read only up to here, and symbols past that point are not found.
constexpr size_t kMostProgramBytes = 1024 * 1024;

std::string lower(std::string text) {
  // The cast matters: tolower is undefined for a negative char, which bytes above 7Fh can be.
  for (auto& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

struct Symbol {
  std::string name;
  std::string detail;
  int kind = 0;
  TextPlace selection;
  // Lines of the file, not the program's own line numbers.
  long firstLine = 0, lastLine = 0;
};

std::vector<Symbol> symbolsOf(const ProgramView& view) {
  std::vector<Symbol> out;
  for (const auto& r : view.routines) {
    const LineDefinition* d = view.definitionOf(r.entry);
    // A routine whose entry line is not defined has no place to select, so it is left out.
    if (d == nullptr) continue;
    // Entry 1000 with the title "Print the total" becomes "1000 Print the total", so a search
    // finds it by number or by words.
    std::string name = std::to_string(r.entry) + (r.title.empty() ? "" : " " + pcToUtf8(r.title));
    std::string detail = "subroutine, called from " + std::to_string(r.callers.size()) +
                         (r.callers.size() == 1 ? " place" : " places");
    out.push_back({name, detail, kSymbolFunction, d->place, r.firstLine, r.lastLine});
  }
  for (const auto& n : view.names) {
    // A function defined twice gives two symbols, one for each place.
    for (const auto& p : n.definitions) {
      out.push_back({n.name, "DEF FN", kSymbolMethod, p, p.line, p.line});
    }
  }
  for (const auto& b : view.dataBlocks) {
    // Negative when the line has no number. A block from 3000 to 3010 is named "DATA 3000-3010".
    long number = view.numberAt(b.firstLine);
    std::string name =
        "DATA " + (number >= 0 ? std::to_string(number) : "") +
        (b.lastLine > b.firstLine ? "-" + std::to_string(view.numberAt(b.lastLine)) : "");
    TextPlace sel = placeAt(b.firstLine, 0, 0);
    if (const LineDefinition* d = view.definitionOf(number)) sel = d->place;
    out.push_back({name, std::to_string(b.lastLine - b.firstLine + 1) + " lines of DATA",
                   kSymbolConstant, sel, b.firstLine, b.lastLine});
  }
  // On the same line the kind decides: DEF FN (6), then subroutine (12), then DATA (14).
  std::sort(out.begin(), out.end(), [](const Symbol& a, const Symbol& b) {
    return a.firstLine != b.firstLine ? a.firstLine < b.firstLine : a.kind < b.kind;
  });
  return out;
}

}  // namespace

json documentSymbols(const ProgramView& view) {
  json out = json::array();
  for (const auto& s : symbolsOf(view)) {
    out.push_back({{"name", s.name},
                   {"detail", s.detail},
                   {"kind", s.kind},
                   {"range", lineRangeJson(view, s.firstLine, s.lastLine)},
                   {"selectionRange", rangeJson(s.selection)}});
  }
  return out;
}

bool isProgramFile(const std::string& name) {
  // The length test keeps out a file named just ".bas".
  return name.size() > 4 && lower(name.substr(name.size() - 4)) == ".bas";
}

// Returns null when the file's size or time cannot be read. The view belongs to the cache entry,
// so the pointer holds only until that file is read again after a change.
const ProgramView* WorkspaceIndex::viewOfFile(const std::string& path) {
  std::error_code error;
  auto size = std::filesystem::file_size(path, error);
  if (error) return nullptr;
  auto time = std::filesystem::last_write_time(path, error);
  if (error) return nullptr;
  // Raw ticks of the file clock, good only for comparing with an earlier value, not as a calendar
  // time.
  auto modified = static_cast<std::time_t>(time.time_since_epoch().count());
  Entry& e = files_[path];
  if (e.view && e.modified == modified && e.size == size) return e.view.get();
  std::ifstream in(path, std::ios::binary);
  std::string bytes(kMostProgramBytes, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A file shorter than the buffer makes the read fail at its end, but gcount still tells how much
  // came.
  bytes.resize(static_cast<size_t>(in.gcount()));
  if (programForm(bytes) != ProgramForm::Text) {
    try {
      bytes = detokenise(bytes);
    } catch (const TokenisedError&) {
      // A damaged tokenised file counts as an empty program. That view is cached too, so it is not
      // tried again until the file changes.
      bytes.clear();
    }
  }
  std::vector<std::string> lines = splitEditorLines(bytes);
  // A final 1Ah ends a file saved on a PC.
  if (!lines.empty()) {
    std::string& back = lines.back();
    if (size_t eof = back.find('\x1a'); eof != std::string::npos) back.resize(eof);
  }
  ViewOptions options;
  options.programName = path;
  e = {modified, size,
       std::make_shared<const ProgramView>(buildView(fileLinesAsPc(std::move(lines)), options))};
  return e.view.get();
}

json WorkspaceIndex::symbols(const std::string& folder,
                             const std::map<std::string, const ProgramView*>& open,
                             const std::string& query) {
  // Open documents go in first and win over the file on disk, so the search sees unsaved text.
  std::map<std::string, const ProgramView*> views = open;
  std::error_code error;
  if (!folder.empty()) {
    size_t seen = 0, entries = 0;
    // With the error code passed in, a folder that cannot be walked ends the loop instead of
    // throwing, and what was found so far is still answered.
    for (std::filesystem::recursive_directory_iterator
             it(folder, std::filesystem::directory_options::skip_permission_denied, error),
         end;
         !error && it != end && seen < kMostFolderPrograms && entries < kMostFolderEntries;
         it.increment(error)) {
      ++entries;
      if (!it->is_regular_file(error) || !isProgramFile(it->path().filename().string())) continue;
      // Counted before the check for open documents, so those use up the limit as well.
      ++seen;
      std::string uri = uriOfPath(it->path().string());
      if (views.count(uri) != 0) continue;
      if (const ProgramView* v = viewOfFile(it->path().string())) views[uri] = v;
    }
  }
  // An empty query is found in every name and so lists all symbols.
  std::string wanted = lower(query);
  json out = json::array();
  for (const auto& [uri, view] : views) {
    for (const auto& s : symbolsOf(*view)) {
      if (lower(s.name).find(wanted) == std::string::npos) continue;
      out.push_back({{"name", s.name},
                     {"kind", s.kind},
                     {"containerName", documentName(uri)},
                     {"location", locationJson(uri, s.selection)}});
    }
  }
  return out;
}

}  // namespace korva::lsp
