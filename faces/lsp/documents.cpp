/*
 * Keeps the open documents as lines of PC bytes and hands out a program view built on demand.
 * Opening or changing a document drops its view; viewOf builds it again and keeps it until the
 * next change. Editor text is converted from UTF-8 before it is split or spliced, so columns index
 * bytes of the stored lines. The URI helpers turn file URIs into paths and back.
 */
#include "faces/lsp/documents.h"

#include <cctype>

#include "faces/lsp/text_codec.h"

namespace korva::lsp {

namespace {

constexpr std::string_view kFileScheme = "file://";

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<std::vector<std::string>> applyChange(const std::vector<std::string>& lines,
                                                    const TextRange& range,
                                                    const std::string& text) {
  auto count = static_cast<long>(lines.size());
  if (range.startLine < 0 || range.endLine < range.startLine || range.startCharacter < 0 ||
      range.endCharacter < 0) {
    return std::nullopt;
  }
  // A range may end at the start of the line after the last.
  if (range.startLine > count || range.endLine > count) return std::nullopt;
  // The line just past the last reads as empty, so text can be inserted at the very end.
  auto lineAt = [&](long l) -> std::string {
    return l < count ? lines[static_cast<size_t>(l)] : "";
  };
  std::string first = lineAt(range.startLine);
  std::string last = lineAt(range.endLine);
  // A character beyond the end of its line is clamped to the line's length, not refused.
  auto startChar = std::min(static_cast<size_t>(range.startCharacter), first.size());
  auto endChar = std::min(static_cast<size_t>(range.endCharacter), last.size());
  if (range.startLine == range.endLine && endChar < startChar) return std::nullopt;
  // What stays of the first and last lines is joined to the new text before splitting. Replacing
  // 0:3 to 1:3 of "10 CLS", "20 END" with nothing leaves the single line "10 END".
  std::vector<std::string> inserted =
      splitEditorLines(first.substr(0, startChar) + text + last.substr(endChar));
  std::vector<std::string> out;
  out.reserve(lines.size() + inserted.size());
  out.insert(out.end(), lines.begin(), lines.begin() + std::min(range.startLine, count));
  out.insert(out.end(), inserted.begin(), inserted.end());
  if (range.endLine + 1 < count)
    out.insert(out.end(), lines.begin() + range.endLine + 1, lines.end());
  return out;
}

Document& DocumentStore::open(const std::string& uri, long version, const std::string& text) {
  Document& d = documents_[uri];
  // Reopening a known URI starts from an empty document, so no old view, note or read-only flag
  // survives.
  d = Document{};
  d.uri = uri;
  d.version = version;
  d.lines = splitEditorLines(utf8ToPc(text));
  return d;
}

bool DocumentStore::change(const std::string& uri, long version,
                           const std::vector<TextChange>& changes) {
  Document* d = find(uri);
  if (d == nullptr) return false;
  // Changes are applied to a copy, so a bad range in a later one leaves the document as it was.
  // Each range refers to the text left by the changes before it.
  std::vector<std::string> lines = d->lines;
  for (const auto& c : changes) {
    std::string text = utf8ToPc(c.text);
    if (!c.range) {
      lines = splitEditorLines(text);
      continue;
    }
    auto changed = applyChange(lines, *c.range, text);
    if (!changed) return false;
    lines = std::move(*changed);
  }
  d->lines = std::move(lines);
  d->version = version;
  // The view describes the old lines; dropping it makes the document stale.
  d->view.reset();
  return true;
}

void DocumentStore::close(const std::string& uri) {
  documents_.erase(uri);
}

Document* DocumentStore::find(const std::string& uri) {
  auto it = documents_.find(uri);
  return it == documents_.end() ? nullptr : &it->second;
}

std::vector<Document*> DocumentStore::stale() {
  std::vector<Document*> out;
  for (auto& [uri, d] : documents_) {
    if (!d.view) out.push_back(&d);
  }
  return out;
}

const ProgramView& DocumentStore::viewOf(Document& document, const ViewOptions& options) {
  // The reference returned stays valid while the document keeps this view, so don't hold it across
  // a change or close.
  if (!document.view) {
    ViewOptions named = options;
    named.programName = documentName(document.uri);
    document.view = std::make_shared<const ProgramView>(buildView(document.lines, named));
  }
  return *document.view;
}

std::string documentName(const std::string& uri) {
  std::string path = pathOfUri(uri);
  // Another scheme has no path, so the name is cut from the URI itself.
  if (path.empty()) path = uri;
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string pathOfUri(const std::string& uri) {
  if (uri.compare(0, kFileScheme.size(), kFileScheme) != 0) return "";
  std::string path;
  for (size_t i = kFileScheme.size(); i < uri.size(); ++i) {
    // A percent sign without two hex digits after it is kept as it stands. "%20" gives 2 * 16 + 0
    // = 32, a blank.
    if (uri[i] == '%' && i + 2 < uri.size() && hexValue(uri[i + 1]) >= 0 &&
        hexValue(uri[i + 2]) >= 0) {
      path += static_cast<char>(hexValue(uri[i + 1]) * 16 + hexValue(uri[i + 2]));
      i += 2;
    } else {
      path += uri[i];
    }
  }
  return path;
}

std::string uriOfPath(const std::string& path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string uri(kFileScheme);
  for (char c : path) {
    // Unsigned, because isalnum is undefined for negative values and the shift below must give an
    // index from 0 to 15.
    auto b = static_cast<unsigned char>(c);
    if (std::isalnum(b) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      uri += c;
    } else {
      uri += '%';
      uri += kHex[b >> 4];
      uri += kHex[b & 15];
    }
  }
  return uri;
}

}  // namespace korva::lsp
