#include "formats/tokenised/detokeniser.h"

#include <gtest/gtest.h>

#include "formats/tokenised/tokenised_fixture.h"

namespace korva {
namespace {

using fixture::program;

std::string bytes(const char* text, size_t size) {
  return std::string(text, size);
}

// ---- constants: line 10 is A=<constant> -------------------------------

struct ConstantCase {
  const char* what;
  std::string constant;  // tokenised bytes
  const char* listed;
};

class Constant : public testing::TestWithParam<ConstantCase> {};

TEST_P(Constant, ListsAsTheInterpreterShowsIt) {
  const ConstantCase& c = GetParam();
  EXPECT_EQ(detokenise(program({{10, "A\xE7" + c.constant}})),
            std::string("10 A=") + c.listed + "\r\n")
      << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Forms, Constant,
    testing::Values(
        ConstantCase{"digit 0", "\x11", "0"}, ConstantCase{"digit 1", "\x12", "1"},
        ConstantCase{"digit 9", "\x1A", "9"}, ConstantCase{"ten as a one-byte token", "\x1B", "10"},
        ConstantCase{"one-byte 10", "\x0F\x0A", "10"},
        ConstantCase{"one-byte 255", "\x0F\xFF", "255"},
        ConstantCase{"one-byte 99", "\x0F\x63", "99"},
        ConstantCase{"one-byte 100", "\x0F\x64", "100"},
        ConstantCase{"line number 9999", "\x0E\x0F\x27", "9999"},
        ConstantCase{"line number 10000", "\x0E\x10\x27", "10000"},
        ConstantCase{"two-byte 256", bytes("\x1C\x00\x01", 3), "256"},
        ConstantCase{"two-byte 32767", "\x1C\xFF\x7F", "32767"},
        ConstantCase{"minus and 32768", bytes("\xEA\x1D\x00\x00\x00\x90", 6), "-32768!"},
        ConstantCase{"minus and 1", "\xEA\x12", "-1"},
        ConstantCase{"hexadecimal", "\x0C\xFF\x7F", "&H7FFF"},
        ConstantCase{"hexadecimal zero", bytes("\x0C\x00\x00", 3), "&H0"},
        ConstantCase{"octal", bytes("\x0B\x0F\x00", 3), "&O17"},
        ConstantCase{"octal top", "\x0B\xFF\xFF", "&O177777"},
        ConstantCase{"single fraction", bytes("\x1D\x00\x00\x40\x81", 5), "1.5"},
        ConstantCase{"single whole", bytes("\x1D\x00\x50\x43\x91", 5), "100000!"},
        ConstantCase{"single exponent", "\x1D\xF9\x02\x15\xA2", "1E+10"},
        ConstantCase{"single rounded", "\x1D\x4E\x61\x3C\x98", "1.234568E+07"},
        ConstantCase{"double pi", "\x1F\xBE\x68\x21\xA2\xDA\x0F\x49\x82", "3.141592653589793#"},
        ConstantCase{"double unscaled", "\x1F\xD6\xED\xBD\xCE\xFE\xE6\x5B\x5F", ".0000000001#"},
        ConstantCase{"line number", "\x0E\xE8\x03", "1000"},
        ConstantCase{"line number above 32767", "\x0E\xF6\xFF", "65526"}));

// ---- how LIST writes keywords, remarks, strings and names -------------

struct ListingCase {
  const char* what;
  std::string body;
  const char* listed;  // the line after "10 "
};

class Listing : public testing::TestWithParam<ListingCase> {};

TEST_P(Listing, MatchesTheInterpreter) {
  const ListingCase& c = GetParam();
  EXPECT_EQ(detokenise(program({{10, c.body}})), std::string("10 ") + c.listed + "\r\n") << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Rules, Listing,
    testing::Values(
        ListingCase{"keywords and names", "\x91 A$;\xFF\x96(\x0F\x41)", "PRINT A$;CHR$(65)"},
        ListingCase{"each prefix table", "\xFD\x81 \xFE\x81 \xFF\xA5", "CVI FILES LOF"},
        ListingCase{"home-computer sound keyword", "\xFE\xA4 \x12", "NOISE 1"},
        ListingCase{"apostrophe with its hidden colon", "\x91 A:\x8F\xD9 x", "PRINT A' x"},
        ListingCase{"bare apostrophe token", "\xD9 x", "' x"},
        ListingCase{"colon and REM without apostrophe", "\x91:\x8F \xE9", "PRINT:REM \xE9"},
        ListingCase{"no tokens after REM", "\x8F \x91\x22\x01", "REM \x91\"\x01"},
        ListingCase{"a constant's byte in a remark lists its number", "\x8F x\x0F\x41", "REM x65"},
        ListingCase{"a name right after REM is set apart", "\x8Fx", "REM x"},
        ListingCase{"ELSE with its hidden colon", "\x8B A \xCD \x12:\xA1 \x13",
                    "IF A THEN 1ELSE 2"},
        ListingCase{"bare ELSE takes back a space", "X \xA1", "XELSE"},
        ListingCase{"bare ELSE at the start loses its E", "\xA1", "LSE"},
        ListingCase{"WHILE hides its plus", "\xB1\xE9 A\xE8\x13", "WHILE A<2"},
        ListingCase{"plus after WHILE and a space stays", "\xB1 \xE9\x12", "WHILE +1"},
        ListingCase{"two keywords apart", "\x91\x91", "PRINT PRINT"},
        ListingCase{"keyword then operator", "\xD3\xEA\x12", "NOT-1"},
        ListingCase{"FN takes its name", "\xD1\x91", "FNPRINT"},
        ListingCase{"USR takes its name", "\xD0\x91", "USRPRINT"},
        ListingCase{"string kept byte for byte", "\x91 \"\x91:\x01\t\x10\x1E\xE9\xB3\"\xE9\x12",
                    "PRINT \"\x91:\x01\t\x10\x1E\xE9\xB3\"+1"},
        ListingCase{"byte 1Fh in a string lists the double after it",
                    std::string("\x91 \"A\x1F\0\0\0\0\0\0\x40\x81\"", 14), "PRINT \"A1.5#\""},
        ListingCase{"a line number's byte in a string lists the number", "\x91 \"\x0E\x64\x01\"",
                    "PRINT \"356\""},
        ListingCase{"a letter after a keyword is set apart", "\x91K\xE9\x13", "PRINT K+2"},
        ListingCase{"a number after a keyword is set apart", std::string("\x89\x0E\x64\x00", 4),
                    "GOTO 100"},
        ListingCase{"a keyword after a name or number is set apart",
                    "A\xEE"
                    "B\x12\xEF\x13",
                    "A AND B1 OR 2"},
        ListingCase{"nothing is set apart from TAB(", "\x91\xCE\x12)", "PRINT TAB(1)"},
        ListingCase{"unclosed string runs to the line end", "\x91 \"abc\xD9", "PRINT \"abc\xD9"},
        ListingCase{"DATA kept up to a colon", "\x84 1,\"a:b\",\xE9 :\x91",
                    "DATA 1,\"a:b\",\xE9 :PRINT"},
        ListingCase{"stored blanks follow the listing's own", "  \x81", "  END"},
        ListingCase{"a space then the hidden colon", " :\x8F\xD9x", " 'x"},
        ListingCase{"control bytes kept", "A\x01\x7F", "A\x01\x7F"}));

// Strings of every length up to three words of eight bytes, closed or
// running to the line end, with bytes next to 00 and quote in value.
TEST(Detokenise, ListsStringsOfEveryLengthToTheirEnd) {
  const std::string filler = "\x01\x21\x23\x81\xA2\xFF\x7F ";
  for (size_t length = 0; length <= 24; ++length) {
    std::string text;
    while (text.size() < length) text += filler[text.size() % filler.size()];
    EXPECT_EQ(detokenise(program({{10, "\x91 \"" + text + "\"\xE9\x12"}})),
              "10 PRINT \"" + text + "\"+1\r\n")
        << length;
    EXPECT_EQ(detokenise(program({{10, "\x91 \"" + text}, {20, "\x81"}})),
              "10 PRINT \"" + text + "\r\n20 END\r\n")
        << length;
  }
}

// ---- program structure ------------------------------------------------

// Each byte of these lines lists as up to ten characters, far more than
// the text is first given room for.
TEST(Detokenise, ListsLinesManyTimesLongerThanTheirBytes) {
  std::vector<fixture::Line> lines;
  std::string expected;
  for (unsigned number = 1; number <= 40; ++number) {
    lines.push_back({number, std::string(100, '\xB9') + "\x1B:\xB9"});
    std::string text = std::to_string(number) + " RANDOMIZE";
    for (int i = 1; i < 100; ++i) text += " RANDOMIZE";
    expected += text + " 10:RANDOMIZE\r\n";
  }
  EXPECT_EQ(detokenise(program(lines)), expected);
}

// The number, one blank and the text as stored: no blank before a tab, and
// line 0 loses a blank at its start (its tokeniser keeps the one after 0).
TEST(Detokenise, SetsTheTextApartFromTheNumberAsTheInterpreter) {
  EXPECT_EQ(detokenise(program({{10, "\t\x81"}})), "10\tEND\r\n");
  EXPECT_EQ(detokenise(program({{1020, "   \xBE"}})), "1020    SAVE\r\n");
  EXPECT_EQ(detokenise(program({{0, " :\x8F\xD9x"}})), "0 'x\r\n");
  EXPECT_EQ(detokenise(program({{0, "  \x81"}})), "0  END\r\n");
}

TEST(Detokenise, ListsLinesInFileOrderWithTheirNumbers) {
  EXPECT_EQ(detokenise(program({{0, "\x81"}, {65529, "\x81"}, {5, "\x8A"}})),
            "0 END\r\n65529 END\r\n5 RUN\r\n");
}

TEST(Detokenise, StopsAtTheZeroLinkAndIgnoresWhatFollows) {
  std::string file = program({{10, "\x81"}});
  file += std::string("\x01\x02\xFF\xFF\x00garbage", 12);
  EXPECT_EQ(detokenise(file), "10 END\r\n");
  EXPECT_EQ(detokenise(bytes("\xFF\x00\x00", 3)), "");
}

TEST(Detokenise, TakesLinesByTheirEndsNotByLinkValues) {
  std::string file = program({{10, "\x81"}, {20, "\x81"}, {30, "\x81"}});
  file[8] = static_cast<char>(0xF0);  // line 20's link points far ahead
  EXPECT_EQ(detokenise(file), "10 END\r\n20 END\r\n30 END\r\n");
}

TEST(Detokenise, ListsALinePointerAsTheNumberOfItsLine) {
  // Line 20 starts at offset 7; a pointer names it or the byte before it.
  for (const unsigned address : {0x126Du + 7, 0x126Du + 6}) {
    std::string body = "\x89 ";
    body += static_cast<char>(0x0D);
    fixture::appendWord(body, address);
    const std::string file = program({{10, "\x81"}, {20, "\x81"}, {30, body}});
    EXPECT_EQ(detokenise(file), "10 END\r\n20 END\r\n30 GOTO 20\r\n") << address;
  }
}

TEST(ProgramForm, IsToldByTheFirstByte) {
  EXPECT_EQ(programForm("\xFF\x00"), ProgramForm::Tokenised);
  EXPECT_EQ(programForm("\xFE\x00"), ProgramForm::Protected);
  EXPECT_EQ(programForm("10 PRINT"), ProgramForm::Text);
  EXPECT_EQ(programForm(""), ProgramForm::Text);
}

// ---- damaged input ----------------------------------------------------

struct DamageCase {
  const char* what;
  std::string file;
  long offset;
  const char* message;
};

std::string withByte(std::string file, size_t at, char value) {
  file[at] = value;
  return file;
}

class Damage : public testing::TestWithParam<DamageCase> {};

TEST_P(Damage, IsReportedWithItsOffset) {
  const DamageCase& c = GetParam();
  try {
    detokenise(c.file);
    ADD_FAILURE() << c.what << ": no error";
  } catch (const TokenisedError& e) {
    EXPECT_EQ(e.offset, c.offset) << c.what;
    EXPECT_EQ(std::string(e.what()), "byte " + std::to_string(c.offset) + ": " + c.message)
        << c.what;
  }
}

const std::string kTwoLines = program({{10, "\x81"}, {20, "\x81"}});  // line 20 at byte 7

INSTANTIATE_TEST_SUITE_P(
    Cases, Damage,
    testing::Values(
        DamageCase{"text file", "10 PRINT\r\n", 0,
                   "not a tokenised or protected program (first byte is not FFh or FEh)"},
        DamageCase{"link back to its own line", withByte(kTwoLines, 7, 0x74), 7,
                   "line link points backwards"},
        DamageCase{"link before the program", withByte(withByte(kTwoLines, 7, 0x00), 8, 0x01), 7,
                   "line link points backwards"},
        DamageCase{"type byte only", "\xFF", 1, "the file ends before the program's end marker"},
        DamageCase{"no end marker", kTwoLines.substr(0, 14), 13,
                   "the file ends before the program's end marker"},
        DamageCase{"half a line header", kTwoLines.substr(0, 10), 7,
                   "the file ends inside a line header"},
        DamageCase{"line without its end", kTwoLines.substr(0, 12), 12,
                   "the file ends inside a line (no 00 byte ends it)"},
        DamageCase{"string without the line end", program({{10, "\x91 \"ab"}}).substr(0, 9), 9,
                   "the file ends inside a line (no 00 byte ends it)"},
        DamageCase{"remark without the line end", program({{10, "\x8F ab"}}).substr(0, 9), 9,
                   "the file ends inside a line (no 00 byte ends it)"},
        DamageCase{"truncated single", program({{10, "\x1D\x00\x00"}}).substr(0, 8), 5,
                   "constant cut short by the end of the file"},
        DamageCase{"truncated line number", program({{10, "\x89\x0E\x0A"}}).substr(0, 8), 6,
                   "constant cut short by the end of the file"},
        DamageCase{"two-byte token cut off", program({{10, "\xFF"}}).substr(0, 6), 5,
                   "token cut short by the end of the file"},
        DamageCase{"unknown one-byte token", program({{10, "\x91\x9A"}}), 6,
                   "token 9Ah is not a keyword"},
        DamageCase{"unknown two-byte token", program({{10, "\xFE\xA2"}}), 5,
                   "token FE A2h is not a keyword"},
        DamageCase{"prefix before the line end", program({{10, "\xFD"}}), 5,
                   "token FD 00h is not a keyword"},
        DamageCase{"pointer to no line", program({{10, "\x89\x0D\x01\x01"}}), 6,
                   "line pointer names no line of the program"}));

}  // namespace
}  // namespace korva
