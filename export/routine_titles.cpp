#include "export/routine_titles.h"

#include <algorithm>

#include "reading/interpreter/token_tables.h"

namespace korva {

namespace {

// A routine's title stands on its first lines, or not at all.
constexpr long kTitleLines = 3;
// A heading above a routine is a block of remark lines of at most this many.
constexpr long kHeadingLines = 80;

bool isContinuationByte(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

bool isRule(char c) {
  switch (c) {
    case ' ':
    case '\t':
    case '-':
    case '*':
    case '=':
    case '#':
    case '_':
    case '~':
    case '+':
    case ':':
    case ';':
    case '.':
    case '!':
    case '/':
    case '\\':
    case '|':
    case '<':
    case '>':
      return true;
    default:
      return false;
  }
}

// The remark of each file line as the interpreter reads it (the text
// after REM or '), and whether the line holds nothing else.
struct LineRemark {
  std::string_view text;
  bool only = false;
};

bool remarkWord(const Piece& piece) {
  return piece.kind == PieceKind::Keyword &&
         (piece.token == token::kRem || piece.token == token::kApostrophe);
}

std::vector<LineRemark> remarksByLine(const ProgramModel& model) {
  std::vector<LineRemark> out(model.lines.size());
  for (const ModelCodeLine& line : model.code) {
    if (line.fileLine < 1 || static_cast<size_t>(line.fileLine) > out.size()) continue;
    const std::span<const Piece> pieces = line.reading.pieces;
    std::string_view text = model.lines[static_cast<size_t>(line.fileLine - 1)];
    for (size_t i = 0; i < pieces.size(); ++i) {
      if (!remarkWord(pieces[i])) continue;
      LineRemark& remark = out[static_cast<size_t>(line.fileLine - 1)];
      remark.only = i == 0;
      const Piece* after = i + 1 < pieces.size() ? &pieces[i + 1] : nullptr;
      if (after && after->kind == PieceKind::Remark && after->column >= 1 &&
          after->column - 1 < text.size()) {
        remark.text = text.substr(after->column - 1, after->length);
      }
      break;
    }
  }
  return out;
}

using Remarks = std::vector<LineRemark>;

std::string titleOfLine(const Remarks& remarks, long fileLine, TextCharset charset) {
  return remarkTitle(remarks[static_cast<size_t>(fileLine - 1)].text, charset);
}

bool remarkLine(const Remarks& remarks, long fileLine) {
  return remarks[static_cast<size_t>(fileLine - 1)].only;
}

// The routine's own heading line; else the first title of the block of
// remark lines right before it (a heading the author wrote above it);
// else a remark on its first lines.
std::string titleNear(const Remarks& model, long fileLine, TextCharset charset) {
  long lineCount = static_cast<long>(model.size());
  if (fileLine < 1 || fileLine > lineCount) return {};
  if (remarkLine(model, fileLine)) {
    if (std::string title = titleOfLine(model, fileLine, charset); !title.empty()) return title;
  }
  long top = fileLine;
  while (top > 1 && fileLine - top < kHeadingLines && remarkLine(model, top - 1)) --top;
  for (long l = top; l < fileLine; ++l) {
    if (std::string title = titleOfLine(model, l, charset); !title.empty()) return title;
  }
  for (long l = fileLine; l < fileLine + kTitleLines && l <= lineCount; ++l) {
    if (std::string title = titleOfLine(model, l, charset); !title.empty()) return title;
  }
  return {};
}

}  // namespace

std::string remarkTitle(std::string_view remark, TextCharset charset) {
  std::string_view text = remark;
  while (!text.empty() && isRule(text.front())) text.remove_prefix(1);
  while (!text.empty() && isRule(text.back())) text.remove_suffix(1);
  std::string title;
  for (char c : text) {
    bool blank = c == ' ' || c == '\t';
    if (blank && (title.empty() || title.back() == ' ')) continue;
    title += blank ? ' ' : c;
  }
  if (std::all_of(title.begin(), title.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return {};  // the line's own number, repeated
  if (title.size() > kRoutineTitleLength) {
    // Cut at the last blank that leaves most of it, not inside a word.
    size_t keep = kRoutineTitleLength - 3;
    size_t blank = title.rfind(' ', keep);
    if (blank != std::string::npos && blank > keep / 2) keep = blank;
    while (charset == TextCharset::Utf8 && keep > 0 && isContinuationByte(title[keep])) --keep;
    title.resize(keep);
    while (!title.empty() && title.back() == ' ') title.pop_back();
    title += "...";
  }
  return title;
}

std::unordered_map<long, std::string> routineTitles(const ProgramModel& model,
                                                    const std::vector<long>& starts) {
  std::unordered_map<long, long> lineOf;
  for (const ModelStatement& s : model.statements) {
    if (s.place.length > 0) lineOf.emplace(s.number, s.fileLine);
  }
  Remarks remarks = remarksByLine(model);
  std::unordered_map<long, std::string> titles;
  for (long start : starts) {
    auto it = lineOf.find(start);
    if (it == lineOf.end()) continue;
    std::string title = titleNear(remarks, it->second, model.charset);
    if (!title.empty()) titles.emplace(start, std::move(title));
  }
  return titles;
}

}  // namespace korva
