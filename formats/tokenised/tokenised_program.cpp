#include "formats/tokenised/tokenised_program.h"

#include <algorithm>
#include <map>

#include "formats/tokenised/protected_program.h"
#include "platform/devices/text_lines.h"
#include "formats/xref/xref_facts.h"
#include "reading/interpreter/tokeniser.h"

namespace korva {
namespace {

constexpr char kTokenisedMark = '\xFF';
constexpr size_t kLineHeader = 4;  // link and number

void appendWord(std::string& out, unsigned word) {
  out += static_cast<char>(word & 0xFF);
  out += static_cast<char>((word >> 8) & 0xFF);
}

unsigned readWord(std::string_view bytes, size_t pos) {
  return static_cast<unsigned char>(bytes[pos]) |
         static_cast<unsigned>(static_cast<unsigned char>(bytes[pos + 1])) << 8;
}

// How many bytes follow a constant's lead byte in a line body; 0 for
// bytes that are not constants or carry their value in themselves.
size_t constantTail(unsigned char lead) {
  switch (lead) {
    case 0x0B:
    case 0x0C:
    case 0x0D:
    case 0x0E:
    case 0x1C:
      return 2;
    case 0x0F:
      return 1;
    case 0x1D:
      return 4;
    case 0x1F:
      return 8;
    default:
      return 0;
  }
}

// The offset of the 00 that ends the body starting at pos, passing over
// the bytes of constants as the interpreter does when it links the lines.
std::optional<size_t> bodyEnd(std::string_view bytes, size_t pos) {
  while (pos < bytes.size()) {
    const auto c = static_cast<unsigned char>(bytes[pos]);
    if (c == 0) return pos;
    pos += 1 + constantTail(c);
  }
  return std::nullopt;
}

bool blankLine(const std::string& line) {
  return line.find_first_not_of(" \t") == std::string::npos;
}

}  // namespace

std::string tokenisedProgram(const std::vector<StoredLine>& lines, unsigned start) {
  std::string out(1, kTokenisedMark);
  unsigned address = start;
  for (const StoredLine& line : lines) {
    address += static_cast<unsigned>(kLineHeader + line.body.size() + 1);
    appendWord(out, address);
    appendWord(out, line.number);
    out += line.body;
    out += '\0';
  }
  out += std::string(2, '\0');
  out += static_cast<char>(kEndOfFile);
  return out;
}

std::optional<unsigned> programStart(std::string_view tokenised) {
  if (tokenised.size() < 1 + kLineHeader || readWord(tokenised, 1) == 0) return std::nullopt;
  const std::optional<size_t> end = bodyEnd(tokenised, 1 + kLineHeader);
  if (!end) return std::nullopt;
  const size_t next = *end + 1;  // file offset of the second line
  return static_cast<unsigned>((readWord(tokenised, 1) - next + 1) & 0xFFFF);
}

TokeniseError::TokeniseError(long fileLine, const std::string& what)
    : std::runtime_error("line " + std::to_string(fileLine) + ": " + what), line(fileLine) {}

std::string tokeniseProgram(const std::vector<std::string>& textLines,
                            const TokeniseOptions& options) {
  std::map<long, std::string> program;
  for (size_t i = 0; i < textLines.size(); ++i) {
    const std::string& text = textLines[i];
    const long fileLine = static_cast<long>(i + 1);
    if (blankLine(text)) continue;
    if (text.size() > kMostLineCharacters)
      throw TokeniseError(fileLine, "longer than " + std::to_string(kMostLineCharacters) +
                                        " characters (the interpreter stops with \"Line "
                                        "buffer overflow\")");
    LineReading reading = readLine(text);
    if (!reading.numbered)
      throw TokeniseError(fileLine,
                          "has no line number (the interpreter stops with \"Direct "
                          "statement in file\")");
    if (reading.number > kMaxStatementNumber)
      throw TokeniseError(fileLine, "line number " + std::to_string(reading.number) + " is above " +
                                        std::to_string(kMaxStatementNumber));
    if (reading.stored.empty())
      program.erase(reading.number);
    else
      program[reading.number] = std::move(reading.stored);
  }
  std::vector<StoredLine> lines;
  lines.reserve(program.size());
  for (auto& [number, body] : program)
    lines.push_back({static_cast<unsigned>(number), std::move(body)});
  std::string tokenised = tokenisedProgram(lines, options.start);
  if (!options.protectedForm) return tokenised;
  // SAVE ,P enciphers the program up to its end marker; the 1Ah after it
  // stays as it is.
  tokenised.pop_back();
  return protect(tokenised) + static_cast<char>(kEndOfFile);
}

}  // namespace korva
