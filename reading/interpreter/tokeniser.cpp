// A stand-in reading of a line until the tokeniser lands: keywords as
// whole words, names, line numbers after the words that take them,
// strings, remarks and DATA.
#include "reading/interpreter/tokeniser.h"

#include <cctype>

#include "analyser/tokenised/token_tables.h"

namespace korva {

namespace {

std::uint16_t tokenOfWord(std::string_view word) {
  for (unsigned prefix : {0u, 0xFDu, 0xFEu, 0xFFu}) {
    for (unsigned code = 0x80; code <= 0xFF; ++code) {
      auto text = keywordOf(static_cast<unsigned char>(prefix), static_cast<unsigned char>(code));
      if (!text.empty() && text == word) return static_cast<std::uint16_t>((prefix << 8) | code);
    }
  }
  return 0;
}

bool isLetter(char c) {
  return std::isalpha(static_cast<unsigned char>(c)) != 0;
}
bool isDigit(char c) {
  return std::isdigit(static_cast<unsigned char>(c)) != 0;
}
bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n';
}

bool takesLineNumbers(std::string_view w) {
  for (auto k : {"GOTO", "GOSUB", "THEN", "ELSE", "RESTORE", "RESUME", "RETURN", "RUN", "LIST",
                 "LLIST", "DELETE", "EDIT", "AUTO", "RENUM", "ERL"}) {
    if (w == k) return true;
  }
  return false;
}

}  // namespace

LineReading readLine(std::string_view line) {
  LineReading r;
  size_t i = 0;
  while (i < line.size() && line[i] == ' ') ++i;
  size_t d = i;
  while (i < line.size() && isDigit(line[i])) r.number = r.number * 10 + (line[i++] - '0');
  if (i > d) {
    r.numbered = true;
    r.numberColumn = static_cast<std::uint32_t>(d + 1);
    r.numberLength = static_cast<std::uint32_t>(i - d);
  } else {
    i = 0;
  }
  bool lineNumbers = false;
  bool afterErl = false;
  bool data = false;
  auto add = [&](PieceKind kind, size_t start, size_t end, std::uint16_t token = 0) {
    Piece p;
    p.kind = kind;
    p.token = token;
    p.column = static_cast<std::uint32_t>(start + 1);
    p.length = static_cast<std::uint32_t>(end - start);
    r.pieces.push_back(p);
    return &r.pieces.back();
  };
  while (i < line.size()) {
    char c = line[i];
    size_t s = i;
    if (isBlank(c)) {
      ++i;
    } else if (data && c != ':') {
      while (i < line.size() && line[i] != ':') {
        if (line[i] == '"') {
          ++i;
          while (i < line.size() && line[i] != '"') ++i;
        }
        if (i < line.size()) ++i;
      }
      add(PieceKind::Data, s, i);
      data = false;
    } else if (c == '"') {
      ++i;
      while (i < line.size() && line[i] != '"') ++i;
      if (i < line.size()) ++i;
      add(PieceKind::String, s, i);
    } else if (c == '\'') {
      add(PieceKind::Keyword, s, s + 1, tokenOfWord("'"));
      add(PieceKind::Remark, s + 1, line.size());
      i = line.size();
    } else if (c == ':') {
      add(PieceKind::Separator, s, ++i);
      lineNumbers = false;
    } else if (isDigit(c) && lineNumbers) {
      std::uint32_t value = 0;
      size_t end = i;
      while (i < line.size() && (isDigit(line[i]) || line[i] == ' ')) {
        if (isDigit(line[i])) {
          const auto next = value * 10 + static_cast<std::uint32_t>(line[i] - '0');
          if (next > 65529) break;
          value = next;
          end = i + 1;
        }
        ++i;
      }
      i = end;
      add(PieceKind::LineNumber, s, end)->value = value;
    } else if (c == '&') {
      ++i;
      while (i < line.size() && std::isalnum(static_cast<unsigned char>(line[i]))) ++i;
      add(PieceKind::Number, s, i);
    } else if (isDigit(c) || c == '.') {
      ++i;
      while (i < line.size() && (isDigit(line[i]) || line[i] == '.')) ++i;
      if (i + 1 < line.size() && (line[i] == 'E' || line[i] == 'D' || line[i] == 'e') &&
          (isDigit(line[i + 1]) || line[i + 1] == '-' || line[i + 1] == '+')) {
        i += 2;
        while (i < line.size() && isDigit(line[i])) ++i;
      }
      if (i < line.size() && (line[i] == '!' || line[i] == '#' || line[i] == '%')) ++i;
      add(PieceKind::Number, s, i);
    } else if (isLetter(c)) {
      while (i < line.size() &&
             (std::isalnum(static_cast<unsigned char>(line[i])) || line[i] == '.'))
        ++i;
      std::string word(line.substr(s, i - s));
      for (auto& ch : word) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
      char sign = 0;
      if (i < line.size() && (line[i] == '$' || line[i] == '%' || line[i] == '!' || line[i] == '#'))
        sign = line[i];
      if (word.rfind("FN", 0) == 0 && word.size() > 2) {
        add(PieceKind::Keyword, s, s + 2, tokenOfWord("FN"));
        if (sign) ++i;
        add(PieceKind::Name, s + 2, i)->sign = sign;
        continue;
      }
      if (word == "GO") {
        size_t j = i;
        while (j < line.size() && line[j] == ' ') ++j;
        for (std::string_view rest : {"TO", "SUB"}) {
          std::string next(line.substr(j, rest.size()));
          for (auto& ch : next)
            ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
          if (next == rest &&
              (j + rest.size() >= line.size() || !isLetter(line[j + rest.size()]))) {
            word = rest == "TO" ? "GOTO" : "GOSUB";
            i = j + rest.size();
            sign = 0;
            break;
          }
        }
      }
      std::uint16_t token = 0;
      if (sign == '$') token = tokenOfWord(word + "$");
      if (token) ++i;
      if (!token && (word == "TAB" || word == "SPC") && i < line.size() && line[i] == '(') {
        token = tokenOfWord(word + "(");
        ++i;
      }
      if (!token && !sign) token = tokenOfWord(word);
      if (token) {
        add(PieceKind::Keyword, s, i, token);
        lineNumbers = takesLineNumbers(word) || (lineNumbers && word == "GOSUB");
        afterErl = word == "ERL";
        if (word == "REM") {
          add(PieceKind::Remark, i, line.size());
          i = line.size();
        }
        data = word == "DATA";
      } else {
        if (sign) ++i;
        add(PieceKind::Name, s, i)->sign = sign;
        lineNumbers = false;
      }
    } else {
      ++i;
      std::string op(1, c);
      std::uint16_t token = tokenOfWord(op);
      add(token ? PieceKind::Keyword : PieceKind::Punctuation, s, i, token);
      if (c != ',' && c != '-' && c != ';' && !(afterErl && token)) lineNumbers = false;
    }
  }
  return r;
}

}  // namespace korva
