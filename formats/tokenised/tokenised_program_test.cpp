#include "formats/tokenised/tokenised_program.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>

#include "formats/tokenised/detokeniser.h"
#include "formats/tokenised/protected_program.h"
#include "formats/tokenised/tokenised_fixture.h"
#include "reading/interpreter/tokeniser.h"

namespace korva {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> listedLines(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t pos = 0; pos < text.size();) {
    size_t end = text.find("\r\n", pos);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(pos, end - pos));
    pos = end + 2;
  }
  return lines;
}

std::string hex(std::string_view bytes) {
  std::string out;
  char two[4];
  for (const char c : bytes) {
    std::snprintf(two, sizeof two, "%02X ", static_cast<unsigned char>(c));
    out += two;
  }
  return out;
}

TEST(TokenisedProgram, LinksTheLinesFromTheStartAddress) {
  const std::string made = tokenisedProgram({{10, "\x91"}, {20, "\x81"}});
  EXPECT_EQ(made, fixture::program({{10, "\x91"}, {20, "\x81"}}));
  EXPECT_EQ(programStart(made), kUsualProgramStart);
  EXPECT_EQ(programStart(tokenisedProgram({{10, std::string("\x0E\x00\x00", 3)}}, 0x13AD)),
            0x13ADu);
  EXPECT_EQ(programStart(std::string("\xFF\x00\x00\x1A", 4)), std::nullopt);
}

TEST(TokeniseProgram, KeepsTheLinesInTheOrderOfTheirNumbers) {
  const std::string made = tokeniseProgram({"20 END", "", "10 PRINT", "30 STOP", "20 CLS", "30"});
  EXPECT_EQ(made, fixture::program({{10, "\x91"}, {20, "\xC0"}}));
}

TEST(TokeniseProgram, RefusesWhatTheInterpreterWouldNotLoad) {
  const struct {
    std::vector<std::string> lines;
    const char* message;
  } cases[] = {
      {{"10 END", "PRINT 1"},
       "line 2: has no line number (the interpreter stops with \"Direct statement in file\")"},
      {{"65530 END"}, "line 1: line number 65530 is above 65529"},
      {{"10 REM " + std::string(249, 'x')},
       "line 1: longer than 255 characters (the interpreter stops with \"Line buffer "
       "overflow\")"},
  };
  for (const auto& c : cases) {
    try {
      tokeniseProgram(c.lines);
      ADD_FAILURE() << c.message;
    } catch (const TokeniseError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
  EXPECT_NO_THROW(tokeniseProgram({"65529 REM " + std::string(245, 'x')}));
}

TEST(TokeniseProgram, WritesTheProtectedFormWithItsLast1AhPlain) {
  const std::string plain = tokeniseProgram({"10 PRINT"});
  const std::string enciphered = tokeniseProgram({"10 PRINT"}, {kUsualProgramStart, true});
  EXPECT_EQ(enciphered, protect(plain.substr(0, plain.size() - 1)) + "\x1A");
  EXPECT_EQ(unprotect(enciphered.substr(0, enciphered.size() - 1)),
            plain.substr(0, plain.size() - 1));
}

// The interpreter's own tokenised save of a text it loaded: every number
// after ERL and an operator a line number, even the /2.
TEST(TokeniseProgram, StoresATextAsTheInterpreterSavedIt) {
  const std::string dir = fixture::modelsDir() + "/renum";
  if (!fs::exists(dir)) GTEST_SKIP() << "no model files at " << dir;
  std::string text = fixture::readFile(dir + "/tokens_ERL_expression.BAS");
  text.erase(text.find('\x1A'));
  EXPECT_EQ(tokeniseProgram(listedLines(text)),
            fixture::readFile(dir + "/tokens_ERL_expression.BIN"));
}

// Every line of the sample programs, tokenised, listed and tokenised again,
// gives the same bytes: what the tokeniser stores, the listing writes so
// that it reads back, and the pieces of each line lie in order inside it.
TEST(TokeniseProgram, ListsEverySampleLineSoThatItReadsBack) {
  const fs::path dir = KORVA_CORPUS_DIR;
  if (!fs::exists(dir)) GTEST_SKIP() << "no sample programs at " << dir;
  int lines = 0;
  for (const auto& entry : fs::directory_iterator(dir)) {
    std::string text = fixture::readFile(entry.path().string());
    if (const size_t end = text.find('\x1A'); end != std::string::npos) text.erase(end);
    for (const std::string& line : listedLines(text)) {
      const LineReading first = readLine(line);
      if (!first.numbered || first.number > 65529 || first.stored.empty()) continue;
      ++lines;
      std::uint32_t after = 0;
      for (const Piece& piece : first.pieces) {
        EXPECT_GE(piece.column, after + 1) << entry.path().filename() << ": " << line;
        after = piece.column + piece.length - 1;
      }
      EXPECT_LE(after, line.size()) << line;
      const auto number = static_cast<unsigned>(first.number);
      const std::string listed = detokenise(fixture::program({{number, first.stored}}));
      const LineReading again = readLine(listed.substr(0, listed.size() - 2));
      // Line 0 keeps the blank its listing sets after the number, as the
      // interpreter's LOAD does.
      const bool gainsBlank = number == 0 && first.stored[0] != ' ';
      EXPECT_EQ(hex(again.stored), hex((gainsBlank ? " " : "") + first.stored))
          << entry.path().filename() << ": " << line;
    }
  }
  EXPECT_GT(lines, 1000);
}

// Programs whose text does not read back into the same bytes, and why.
const char* const kKeywordsInWords =
    "saved by an interpreter that also took keywords inside words (PRINTTAB(, PRINTK): "
    "LIST sets the keywords apart, and the text reads back with the blank";
const char* const kNearestNumber =
    "a constant the interpreter stored one step off the nearest binary number to its "
    "digits; its listed digits read back as the nearest";
const char* const kHomeSound =
    "the home computers' sound keyword NOISE (FE A4), which the desktop interpreter reads "
    "as a name";
const std::map<std::string, std::string> kNotRoundTripped = {
    {"tokens",
     "made by hand: one line for each token, undefined ones too, and no text lists "
     "them (the reader refuses the first)"},
    {"truncated_code_NUM", "cut off inside its last line: the reader refuses it"},
    {"truncated_code_REM", "cut off inside its last line: the reader refuses it"},
    {"detokenise_ELSE", "made by hand: an ELSE stored without its colon"},
    {"detokenise_FN_USR_followed_by_token", "made by hand: two PRINT tokens stored together"},
    {"line_number_out_of_order", "damaged in transfer: its lines are out of order"},
    {"BACKTOBASICS_FLASH", kKeywordsInWords},
    {"BACKTOBASICS_LUNAR", kKeywordsInWords},
    {"BACKTOBASICS_POKER", kKeywordsInWords},
    {"BACKTOBASICS_PRES90", kKeywordsInWords},
    {"BACKTOBASICS_SEABAT", kKeywordsInWords},
    {"BACKTOBASICS_TWONKY", kKeywordsInWords},
    {"BACKTOBASICS_VIDPIN", kKeywordsInWords},
    {"BACKTOBASICS_MERCHANT", kNearestNumber},
    {"BACKTOBASICS_STAT", kNearestNumber},
    {"BACKTOBASICS_SUPER", kNearestNumber},
    {"BACKTOBASICS_TMAIN", kNearestNumber},
    {"BACKTOBASICS_TREKDEMO", kNearestNumber},
    {"DOSSAMPLES_CIRCLE", kNearestNumber},
    {"BROOKSDEFOREST_VIDFUS", kHomeSound},
    {"TVDOG_SWARS2", kHomeSound},
    {"TVDOG_SPELLER",
     "saved by an interpreter without the keyword VIEW, which it stored as a name"},
};

// The first line where two tokenised programs differ, for the message.
std::string firstDifference(const std::string& want, const std::string& got) {
  size_t at = 0;
  while (at < want.size() && at < got.size() && want[at] == got[at]) ++at;
  const size_t from = at < 24 ? 0 : at - 24;
  return "byte " + std::to_string(at) + ": file " + hex(std::string_view(want).substr(from, 48)) +
         "\n ours " + hex(std::string_view(got).substr(from, 48));
}

// Detokenising then tokenising gives back what the interpreter saved, up
// to the program's end marker (what follows it in a file is what the
// loaded file carried, not part of the program).
TEST(TokeniseProgram, GivesBackEveryTokenisedProgramOfTheInterpreter) {
  const std::string root = fixture::modelsDir();
  if (!fs::exists(root)) GTEST_SKIP() << "no model files at " << root;
  int compared = 0;
  for (const char* folder : {"detokenise", "tokenised-hoard"}) {
    for (const auto& entry : fs::directory_iterator(root + "/" + folder)) {
      if (entry.path().extension() != ".BAS") continue;
      const std::string name = entry.path().stem().string();
      const std::string file = fixture::readFile(entry.path().string());
      const bool isProtected = programForm(file) == ProgramForm::Protected;
      const std::string plain = isProtected ? unprotect(file) : file;
      const auto exception = kNotRoundTripped.find(name);
      std::string text;
      try {
        text = detokenise(file);
      } catch (const TokenisedError& e) {
        EXPECT_NE(exception, kNotRoundTripped.end()) << name << " is not read: " << e.what();
        continue;
      }
      const auto start = programStart(plain);
      ASSERT_TRUE(start) << name;
      std::string ours = tokeniseProgram(listedLines(text), {*start, false});
      ours.pop_back();  // the 1Ah after the end marker
      const bool same = plain.compare(0, ours.size(), ours) == 0;
      if (exception != kNotRoundTripped.end()) {
        EXPECT_FALSE(same) << name << " now round-trips: drop it from the list";
        continue;
      }
      ++compared;
      EXPECT_TRUE(same) << name << " (start " << std::hex << *start << std::dec << ")\n"
                        << firstDifference(plain, ours);
    }
  }
  EXPECT_GT(compared, 100);
}

}  // namespace
}  // namespace korva
