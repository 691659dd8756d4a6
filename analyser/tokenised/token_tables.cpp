#include "analyser/tokenised/token_tables.h"

#include <array>

namespace korva {
namespace {

using Table = std::array<std::string_view, 128>;

// Each table is indexed by the token's last byte minus 80h.
constexpr Table oneByteTable() {
  Table t{};
  constexpr std::string_view words[] = {
      "",       "END",    "FOR",    "NEXT",      "DATA",   "INPUT",   "DIM",   "READ",  "LET",
      "GOTO",   "RUN",    "IF",     "RESTORE",   "GOSUB",  "RETURN",  "REM",   "STOP",  "PRINT",
      "CLEAR",  "LIST",   "NEW",    "ON",        "WAIT",   "DEF",     "POKE",  "CONT",  "",
      "",       "OUT",    "LPRINT", "LLIST",     "",       "WIDTH",   "ELSE",  "TRON",  "TROFF",
      "SWAP",   "ERASE",  "EDIT",   "ERROR",     "RESUME", "DELETE",  "AUTO",  "RENUM", "DEFSTR",
      "DEFINT", "DEFSNG", "DEFDBL", "LINE",      "WHILE",  "WEND",    "CALL",  "",      "",
      "",       "WRITE",  "OPTION", "RANDOMIZE", "OPEN",   "CLOSE",   "LOAD",  "MERGE", "SAVE",
      "COLOR",  "CLS",    "MOTOR",  "BSAVE",     "BLOAD",  "SOUND",   "BEEP",  "PSET",  "PRESET",
      "SCREEN", "KEY",    "LOCATE", "",          "TO",     "THEN",    "TAB(",  "STEP",  "USR",
      "FN",     "SPC(",   "NOT",    "ERL",       "ERR",    "STRING$", "USING", "INSTR", "'",
      "VARPTR", "CSRLIN", "POINT",  "OFF",       "INKEY$", "",        "",      "",      "",
      "",       "",       "",       ">",         "=",      "<",       "+",     "-",     "*",
      "/",      "^",      "AND",    "OR",        "XOR",    "EQV",     "IMP",   "MOD",   "\\"};
  for (size_t i = 0; i < std::size(words); ++i) t[i] = words[i];
  return t;
}

constexpr Table fdTable() {
  Table t{};
  constexpr std::string_view words[] = {"",     "CVI", "CVS", "CVD", "MKI$", "MKS$",
                                        "MKD$", "",    "",    "",    "",     "EXTERR"};
  for (size_t i = 0; i < std::size(words); ++i) t[i] = words[i];
  return t;
}

// FEh A4h is the sound statement of the home-computer models; the
// desktop interpreter lacks it, but programs written for those machines
// carry it and it lists as its keyword there.
constexpr Table feTable() {
  Table t{};
  constexpr std::string_view words[] = {
      "",        "FILES", "FIELD",  "SYSTEM", "NAME",    "LSET",  "RSET",  "KILL",  "PUT",
      "GET",     "RESET", "COMMON", "CHAIN",  "DATE$",   "TIME$", "PAINT", "COM",   "CIRCLE",
      "DRAW",    "PLAY",  "TIMER",  "ERDEV",  "IOCTL",   "CHDIR", "MKDIR", "RMDIR", "SHELL",
      "ENVIRON", "VIEW",  "WINDOW", "PMAP",   "PALETTE", "LCOPY", "CALLS", "",      "",
      "NOISE",   "PCOPY", "",       "LOCK",   "UNLOCK"};
  for (size_t i = 0; i < std::size(words); ++i) t[i] = words[i];
  return t;
}

constexpr Table ffTable() {
  Table t{};
  constexpr std::string_view words[] = {
      "",     "LEFT$", "RIGHT$", "MID$",  "SGN",    "INT",  "ABS",  "SQR",  "RND",  "SIN",
      "LOG",  "EXP",   "COS",    "TAN",   "ATN",    "FRE",  "INP",  "POS",  "LEN",  "STR$",
      "VAL",  "ASC",   "CHR$",   "PEEK",  "SPACE$", "OCT$", "HEX$", "LPOS", "CINT", "CSNG",
      "CDBL", "FIX",   "PEN",    "STICK", "STRIG",  "EOF",  "LOC",  "LOF"};
  for (size_t i = 0; i < std::size(words); ++i) t[i] = words[i];
  return t;
}

constexpr Table kOneByte = oneByteTable();
constexpr Table kFd = fdTable();
constexpr Table kFe = feTable();
constexpr Table kFf = ffTable();

}  // namespace

bool isTokenPrefix(unsigned char byte) {
  return byte >= 0xFD;
}

std::string_view keywordOf(unsigned char prefix, unsigned char code) {
  if (code < 0x80) return {};
  const size_t index = code - 0x80;
  switch (prefix) {
    case 0:
      return isTokenPrefix(code) ? std::string_view{} : kOneByte[index];
    case 0xFD:
      return kFd[index];
    case 0xFE:
      return kFe[index];
    case 0xFF:
      return kFf[index];
    default:
      return {};
  }
}

}  // namespace korva
