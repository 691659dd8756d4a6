#pragma once
// The documents the editor has open: their text as PC bytes, line by line,
// their version, and the view of the program, rebuilt only when asked for
// after a change (the dispatch asks once the changes pause, or when a
// request needs it).
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "faces/lsp/program_view.h"

namespace korva::lsp {

struct TextRange {
  long startLine = 0, startCharacter = 0;
  long endLine = 0, endCharacter = 0;
};

// One change of a document: the text that replaces a range, or the whole
// text when there is no range.
struct TextChange {
  std::optional<TextRange> range;
  std::string text;  // UTF-8
};

struct Document {
  std::string uri;
  long version = 0;
  std::vector<std::string> lines;  // PC bytes
  // A program saved tokenised or protected: shown as its text, never changed.
  bool readOnly = false;
  std::string note;  // said about the document in its diagnostics (why it is read-only)
  std::shared_ptr<const ProgramView> view;  // null until built after a change
};

class DocumentStore {
 public:
  Document& open(const std::string& uri, long version, const std::string& text);
  // Applies the changes in order; false and nothing changed when a range
  // lies outside the document.
  bool change(const std::string& uri, long version, const std::vector<TextChange>& changes);
  void close(const std::string& uri);
  Document* find(const std::string& uri);
  const std::map<std::string, Document>& all() const { return documents_; }
  // The documents whose view is to be rebuilt.
  std::vector<Document*> stale();
  // The view of the document, built now when it is stale.
  const ProgramView& viewOf(Document& document, const ViewOptions& options);

 private:
  std::map<std::string, Document> documents_;
};

// The lines after replacing `range` of `lines` with `text` (PC bytes);
// nullopt when the range lies outside them.
std::optional<std::vector<std::string>> applyChange(const std::vector<std::string>& lines,
                                                    const TextRange& range,
                                                    const std::string& text);

// The program name a document is shown under: the last part of its path.
std::string documentName(const std::string& uri);

// The path of a file: URI, empty for another scheme.
std::string pathOfUri(const std::string& uri);
std::string uriOfPath(const std::string& path);

}  // namespace korva::lsp
