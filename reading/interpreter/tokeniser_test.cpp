#include "reading/interpreter/tokeniser.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>

namespace korva {
namespace {

std::string hex(std::string_view bytes) {
  std::string out;
  char two[4];
  for (const char c : bytes) {
    std::snprintf(two, sizeof two, "%02X ", static_cast<unsigned char>(c));
    out += two;
  }
  if (!out.empty()) out.pop_back();
  return out;
}

struct StoredCase {
  const char* text;
  const char* stored;  // hex bytes
};

// Each line's body as the interpreter stores it.
const StoredCase kStored[] = {
    {"10 PRINT K+2", "91 20 4B E9 13"},
    {"10 print k+2", "91 20 4B E9 13"},
    {"10   PRINT", "20 20 91"},
    {"10 ?\"X\"", "91 22 58 22"},
    {"10 ENDPTR=1", "45 4E 44 50 54 52 E7 12"},
    {"10 RUNSW%=0", "52 55 4E 53 57 25 E7 11"},
    {"10 FORI=1TO9", "46 4F 52 49 E7 12 54 4F 39"},
    {"10 FOR I=1 TO 9", "82 20 49 E7 12 20 CC 20 1A"},
    {"10 GOTO100", "47 4F 54 4F 31 30 30"},
    {"10 goto 100", "89 20 0E 64 00"},
    {"10 GO TO 100", "89 20 0E 64 00"},
    {"10 GO   SUB 100", "8D 20 0E 64 00"},
    {"10 GOTO\t100", "89 09 0E 64 00"},
    {"10 GOTO 1 00", "89 20 0E 64 00"},
    {"10 GOTO 70000", "89 20 0E 58 1B 0E 00 00"},
    {"10 PRINT ERL+20", "91 20 D4 E9 0E 14 00"},
    {"10 PRINT (ERL+10)/2", "91 20 28 D4 E9 0E 0A 00 29 EC 0E 02 00"},
    {"10 ON X GOSUB 100;200", "95 20 58 20 8D 20 0E 64 00 3B 0E C8 00"},
    {"10 ON X GOSUB 100,\n 200", "95 20 58 20 8D 20 0E 64 00 2C 0A 20 0E C8 00"},
    {"10 IF A THEN 100 ELSE 200", "8B 20 41 20 CD 20 0E 64 00 20 3A A1 20 0E C8 00"},
    {"10 IF A THEN 100ELSE 200", "8B 20 41 20 CD 20 0E 64 00 3A A1 20 0E C8 00"},
    {"5GOTO 100", "89 20 0E 64 00"},
    {"10 ON KEY(1) GOSUB 0", "95 20 C9 28 12 29 20 8D 20 0E 00 00"},
    {"10 RENUM 100,100,10", "AB 20 0E 64 00 2C 0E 64 00 2C 0E 0A 00"},
    {"10 X=FNA(1)", "58 E7 D1 41 28 12 29"},
    {"10 REM goto 100", "8F 20 67 6F 74 6F 20 31 30 30"},
    {"10 ' note", "3A 8F D9 20 6E 6F 74 65"},
    {"10 DATA 1,\"A:B\",x:PRINT", "84 20 31 2C 22 41 3A 42 22 2C 78 3A 91"},
    {"10 WHILE X", "B1 E9 20 58"},
    {"10 X=10:Y=300:Z=1.5", "58 E7 0F 0A 3A 59 E7 1C 2C 01 3A 5A E7 1D 00 00 40 81"},
    {"10 X=&H1F+&O17", "58 E7 0C 1F 00 E9 0B 0F 00"},
    {"10 X=32768", "58 E7 1D 00 00 00 90"},
    {"10 X=1#", "58 E7 1F 00 00 00 00 00 00 00 81"},
    {"10 CLS:LOCATE 1,1", "C0 3A CA 20 12 2C 12"},
    {"10 X=LEFT$(A$,2)", "58 E7 FF 81 28 41 24 2C 13 29"},
    {"10 UNLOCK #1", "FE A8 20 23 12"},
    {"10 A$=INPUT$(1)", "41 24 E7 85 24 28 12 29"},
    {"10 RETURN 100", "8E 20 0E 64 00"},
    {"10 X=A 1", "58 E7 41 20 31"},
    // A blank ends the line's own number: a program the interpreter saved
    // holds "3610 3610 INPUT" as line 3610 whose text starts with 3610.
    {"3610 3610 INPUT J$", "1C 1A 0E 20 85 20 4A 24"},
    // The blank after the number 0 is kept (LIST drops it again).
    {"0 ' x", "20 3A 8F D9 20 78"},
};

TEST(Tokeniser, StoresEachLineAsTheInterpreter) {
  for (const StoredCase& c : kStored) {
    const LineReading r = readLine(c.text);
    EXPECT_TRUE(r.numbered) << c.text;
    EXPECT_EQ(hex(r.stored), c.stored) << c.text;
  }
}

TEST(Tokeniser, ReadsTheLinesOwnNumberAndPlace) {
  const LineReading r = readLine("  70000 END");
  EXPECT_TRUE(r.numbered);
  EXPECT_EQ(r.number, 70000);
  EXPECT_EQ(r.numberColumn, 3u);
  EXPECT_EQ(r.numberLength, 5u);
  EXPECT_EQ(hex(r.stored), "81");
  const LineReading tabbed = readLine("\t20\tEND");
  EXPECT_EQ(tabbed.number, 20);
  EXPECT_EQ(tabbed.numberColumn, 2u);
  EXPECT_EQ(hex(tabbed.stored), "09 81");
  const LineReading direct = readLine("PRINT 1");
  EXPECT_FALSE(direct.numbered);
  EXPECT_EQ(hex(direct.stored), "91 20 12");
}

// A line number written above 65529 is read as two, the first going on in
// the second; digits after another byte are a number of their own.
TEST(Tokeniser, ALineNumberThatGoesOnInTheNextIsMarked) {
  struct Case {
    const char* text;
    std::vector<std::uint32_t> values;
    std::vector<bool> goOn;
  };
  const Case cases[] = {
      {"10 GOTO 70000", {7000, 0}, {true, false}},
      {"10 GOTO 7000 0", {7000, 0}, {true, false}},
      {"10 GOTO 100 200", {10020, 0}, {true, false}},
      {"10 GOTO 1 00", {100}, {false}},
      {"10 GOTO 100\xe9"
       "200",
       {100, 200},
       {false, false}},
      {"10 ON X GOTO 100 ,200", {100, 200}, {false, false}},
  };
  for (const Case& c : cases) {
    std::vector<std::uint32_t> values;
    std::vector<bool> goOn;
    for (const Piece& p : readLine(c.text).pieces) {
      if (p.kind != PieceKind::LineNumber) continue;
      values.push_back(p.value);
      goOn.push_back(p.sign == kNumberGoesOn);
    }
    EXPECT_EQ(values, c.values) << c.text;
    EXPECT_EQ(goOn, c.goOn) << c.text;
  }
}

// Digits after a name and a blank are stored as typed, as the
// interpreter's own saved programs hold "OUTPUT AS 3" (4F 55 54 50 55 54
// 20 41 53 20 33), yet they are a number.
TEST(Tokeniser, DigitsAfterANameAreANumberStoredAsText) {
  struct Case {
    const char* text;
    const char* stored;
    std::uint32_t column, length;  // of the last piece, a Number
  };
  const Case cases[] = {
      {"10 OPEN \"F\" FOR OUTPUT AS 3", "BA 20 22 46 22 20 82 20 4F 55 54 50 55 54 20 41 53 20 33",
       27, 1},
      {"10 OPEN \"F\" AS 12", "BA 20 22 46 22 20 41 53 20 31 32", 16, 2},
      {"10 X=A 1.5", "58 E7 41 20 31 2E 35", 8, 3},
  };
  for (const Case& c : cases) {
    const LineReading r = readLine(c.text);
    EXPECT_EQ(hex(r.stored), c.stored) << c.text;
    ASSERT_FALSE(r.pieces.empty()) << c.text;
    EXPECT_EQ(r.pieces.back().kind, PieceKind::Number) << c.text;
    EXPECT_EQ(r.pieces.back().column, c.column) << c.text;
    EXPECT_EQ(r.pieces.back().length, c.length) << c.text;
  }
  // A dot alone after a name is no number.
  const LineReading dot = readLine("10 X=A .");
  EXPECT_EQ(dot.pieces.back().kind, PieceKind::Punctuation);
}

TEST(Tokeniser, GivesEachPieceItsKindAndPlace) {
  const LineReading r = readLine("10 IF A%=1 THEN GOTO 200:' end");
  struct Expected {
    PieceKind kind;
    std::uint32_t column, length;
  };
  const Expected expected[] = {
      {PieceKind::Keyword, 4, 2},     {PieceKind::Name, 7, 2},       {PieceKind::Keyword, 9, 1},
      {PieceKind::Number, 10, 1},     {PieceKind::Keyword, 12, 4},   {PieceKind::Keyword, 17, 4},
      {PieceKind::LineNumber, 22, 3}, {PieceKind::Separator, 25, 1}, {PieceKind::Keyword, 26, 1},
      {PieceKind::Remark, 27, 4},
  };
  ASSERT_EQ(r.pieces.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(r.pieces[i].kind, expected[i].kind) << i;
    EXPECT_EQ(r.pieces[i].column, expected[i].column) << i;
    EXPECT_EQ(r.pieces[i].length, expected[i].length) << i;
  }
  EXPECT_EQ(r.pieces[1].sign, '%');
  EXPECT_EQ(r.pieces[6].value, 200u);
  EXPECT_EQ(r.pieces[8].token, 0xD9);
}

// The bytes after a constant's lead byte in a stored line.
size_t constantTail(unsigned char lead) {
  if (lead == 0x0F) return 1;
  if (lead == 0x1D) return 4;
  if (lead == 0x1F) return 8;
  return (lead >= 0x0B && lead <= 0x0E) || lead == 0x1C ? 2 : 0;
}

// Lines of characters that matter to the tokeniser, in any order: the
// pieces lie in order inside the line, and the stored bytes, read as the
// interpreter links its lines (passing over the bytes of constants), hold
// no 00 that would end the line early.
TEST(Tokeniser, ReadsAnyLineIntoOrderedPieces) {
  const std::string alphabet = "10 GOTO9ELSE\"':?.&H%$!#E+-,;()\t\n\x01\xB3RWHILEDATAFN";
  std::mt19937 random(19);
  for (int round = 0; round < 3000; ++round) {
    std::string line;
    const size_t length = random() % 40;
    for (size_t i = 0; i < length; ++i) line += alphabet[random() % alphabet.size()];
    if (round % 7 == 0) line += std::string(1, '\0') + "PRINT";
    const LineReading r = readLine(line);
    size_t at = 0;
    while (at < r.stored.size() && r.stored[at] != '\0')
      at += 1 + constantTail(static_cast<unsigned char>(r.stored[at]));
    EXPECT_EQ(at, r.stored.size()) << line;
    std::uint32_t after = 0;
    for (const Piece& piece : r.pieces) {
      EXPECT_GT(piece.column, after) << line;
      EXPECT_GT(piece.length, 0u) << line;
      after = piece.column + piece.length - 1;
    }
    EXPECT_LE(after, line.size()) << line;
  }
}

}  // namespace
}  // namespace korva
