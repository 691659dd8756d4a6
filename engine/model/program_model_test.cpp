/*
 * Runs buildProgramModel from end to end: modelOf puts a small BASIC source on an in-memory disk,
 * lets the engine process it and returns the finished model. Several tests flatten that model with
 * describe and compare whole lists, so an extra, lost or reordered item fails as surely as a wrong
 * one. Others read single fields, and the last test follows recorded places back into the model's
 * lines with placed and digitsValue. The tests share no state and can run in any order.
 */
#include "engine/model/program_model.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "testing/memory_disk.h"

namespace korva {
namespace {

std::string placeText(const SourcePlace& p) {
  return std::to_string(p.fileLine) + ":" + std::to_string(p.column) + "+" +
         std::to_string(p.length);
}

// The comma goes in front of an item when something has been written already, which is right as
// long as no item's text is empty.
template <typename T, typename F>
std::string joined(const std::vector<T>& items, F text) {
  std::string out;
  for (const auto& item : items) out += (out.empty() ? "" : ",") + text(item);
  return out;
}

const char* categoryText(EngineNameCategory c) {
  switch (c) {
    case EngineNameCategory::ReservedWord:
      return "reserved";
    case EngineNameCategory::Variable:
      return "variable";
    case EngineNameCategory::IoItem:
      return "io";
  }
  // Reached only by a value outside the three enumerators. Without a default label in the switch,
  // a compiler can warn when a new category is not handled.
  return "?";
}

// The model as lines of text, one per statement, reference, name and
// diagnostic.
std::vector<std::string> describe(const EngineModel& m) {
  // The program name, the source lines, the stop and a diagnostic's kind are not written here, so
  // a test that cares about them needs its own expectation.
  std::vector<std::string> out;
  for (const auto& s : m.statements)
    out.push_back("S " + std::to_string(s.number) + " " + placeText(s.place));
  // At most one of the two flags shows up for a reference, since the model never marks an invalid
  // target as missing.
  for (const auto& r : m.references)
    out.push_back("R " + std::to_string(r.source) + ">" + std::to_string(r.target) + " " +
                  std::string(lineRefKindName(r.kind)) + " " + placeText(r.place) +
                  (r.missing ? " missing" : "") + (r.invalid ? " invalid" : ""));
  // The dimension text brings its own parentheses: (2,3) comes out as "dim(2,3)".
  for (const auto& n : m.names)
    out.push_back("N " + n.text + " " + categoryText(n.category) + " " +
                  std::to_string(n.typeCode) + (n.array ? " array" : "") +
                  (n.dimensions.empty() ? "" : " dim" + n.dimensions) + " in " +
                  joined(n.statements, [](long s) { return std::to_string(s); }) + " at " +
                  joined(n.places, placeText));
  for (const auto& d : m.diagnostics)
    out.push_back("D " + std::to_string(d.statement) + " " + std::to_string(d.fileLine) + " " +
                  d.text);
  return out;
}

// Every call makes a new disk, so no test sees another's file. Without `unnumbered`, a line that
// has no number stops the processing.
EngineModel modelOf(const std::string& text, bool unnumbered = false) {
  MemoryDisk disk;
  disk.setFile("PROG.BAS", text);
  auto source = disk.openText("PROG.BAS");
  ProcessingOptions options;
  options.unnumbered = unnumbered;
  options.date = "03-07-1986";
  options.time = "10:11:12";
  options.sourceName = "PROG.BAS";
  return buildProgramModel(*source, options, "PROG.BAS");
}

using Lines = std::vector<std::string>;

TEST(EngineModel, HoldsEveryStatementReferenceNameAndDiagnostic) {
  EngineModel m = modelOf(
      "10 DIM A%(5), B$(2,3)\r\n"
      "20 OPEN \"data.txt\" FOR INPUT AS 1\r\n"
      "30 GOSUB 100: GOTO 999\r\n"
      "40 DEFINT K: K = A%(1) : RUN\r\n"
      "100 PRINT K; B$(1,1) : RETURN\r\n"
      "110 ON X GOTO 70000\r\n\x1a");
  EXPECT_EQ(m.programName, "PROG.BAS");
  // The lines come back without their line ends, and the closing \x1a does not count as a line.
  EXPECT_EQ(m.lines, (Lines{"10 DIM A%(5), B$(2,3)", "20 OPEN \"data.txt\" FOR INPUT AS 1",
                            "30 GOSUB 100: GOTO 999", "40 DEFINT K: K = A%(1) : RUN",
                            "100 PRINT K; B$(1,1) : RETURN", "110 ON X GOTO 70000"}));
  EXPECT_FALSE(m.stop.has_value());
  EXPECT_EQ(describe(m),
            (Lines{
                "S 10 1:1+2",
                "S 20 2:1+2",
                "S 30 3:1+2",
                "S 40 4:1+2",
                "S 100 5:1+3",
                "S 110 6:1+3",
                "R 30>100 gosub 3:10+3",
                "R 30>999 goto 3:20+3 missing",
                "R 110>65530 on-goto 6:15+5 invalid",
                "N DEFINT reserved 5 in 40 at 4:4+6",
                "N DIM reserved 5 in 10 at 1:4+3",
                "N FOR reserved 5 in 20 at 2:20+3",
                "N GOSUB reserved 5 in 30 at 3:4+5",
                "N GOTO reserved 5 in 30,110 at 3:15+4,6:10+4",
                "N INPUT reserved 5 in 20 at 2:24+5",
                "N ON reserved 5 in 110 at 6:5+2",
                "N OPEN reserved 5 in 20 at 2:4+4",
                "N PRINT reserved 5 in 100 at 5:5+5",
                "N RETURN reserved 5 in 100 at 5:24+6",
                "N RUN reserved 5 in 40 at 4:26+3",
                "N A%(5) variable 1 array dim(5) in 10,40 at 1:8+2,4:18+2",
                "N B$(2,3) variable 4 array dim(2,3) in 10,100 at 1:15+2,5:14+2",
                "N K [I] variable 1 in 40,100 at 4:14+1,5:11+1",
                "N X variable 2 in 110 at 6:8+1",
                "N \"DATA.TXT\" io 6 in 20 at 2:9+10",
                "N AS io 6 in 20 at 2:30+2",
                "D 40 4 ** CAUTION ** - STATEMENT NO.    40 CONTAINS A COMMAND...  RUN ",
            }));
  // Checked apart because describe prints a diagnostic's text but not its kind.
  EXPECT_EQ(m.diagnostics.at(0).kind, DiagnosticKind::CommandCaution);
}

// A target is missing exactly when no line defines it: statement 0, the
// highest defined number, a number between two defined ones and one above
// them all.
TEST(EngineModel, TargetsAreMissingExactlyWhenNoLineDefinesThem) {
  // The highest number is 30, so the model's table of defined numbers has 31 entries. 65529 fails
  // the range check, 11 meets an entry left false, and 30 is the very last entry, which a table or
  // comparison short by one would lose.
  EngineModel m =
      modelOf("0 GOTO 5\r\n5 GOTO 0\r\n10 GOTO 65529\r\n20 GOTO 11\r\n30 GOTO 30\r\n\x1a");
  std::vector<std::string> refs;
  for (const auto& r : m.references)
    refs.push_back(std::to_string(r.source) + ">" + std::to_string(r.target) +
                   (r.missing ? " missing" : ""));
  EXPECT_EQ(refs, (Lines{"0>5", "5>0", "10>65529 missing", "20>11 missing", "30>30"}));
  // Number 0 lies inside the table here, but no line sets its flag. Together with 5>0 above, this
  // shows that 0 is a real number and not a sign for "no target".
  EXPECT_TRUE(modelOf("10 GOTO 0\r\n\x1a").references.at(0).missing);
}

// Far more distinct names than a program of a few lines records: every
// name keeps its own places, none is lost or given to another name.
TEST(EngineModel, EachOfManyNamesKeepsItsOwnPlaces) {
  // The table of recorded names starts with 64 positions and doubles when more than half full, so
  // 300 names make it grow four times, to 1024. Places must survive each rebuild.
  constexpr int kNames = 300;
  std::string text;
  std::vector<std::string> expected(kNames);
  auto name = [](int i) { return "V" + std::to_string(i % kNames); };
  // Each place starts with a comma so that places can simply be appended; substr(1) drops the
  // first comma in the comparison.
  auto place = [](int fileLine, size_t column, const std::string& what) {
    return "," + std::to_string(fileLine) + ":" + std::to_string(column) + "+" +
           std::to_string(what.size());
  };
  for (int i = 0; i < kNames; ++i) {
    // Line i + 1 assigns V(i) from V(i+1): each name stands on two lines.
    std::string line = std::to_string(10 * (i + 1)) + " " + name(i) + " = " + name(i + 1);
    text += line + "\r\n";
    // The blank's index is 0-based: one step more reaches the name, another makes the column
    // 1-based. In "10 V0 = V1" the blanks at 2 and 7 give columns 4 and 9.
    expected[static_cast<size_t>(i)] += place(i + 1, line.find(' ') + 2, name(i));
    expected[static_cast<size_t>((i + 1) % kNames)] +=
        place(i + 1, line.rfind(' ') + 2, name(i + 1));
  }
  EngineModel m = modelOf(text + "\x1a");
  // Stops here on a wrong count, since the loop below would not notice an absent name.
  ASSERT_EQ(m.names.size(), static_cast<size_t>(kNames));
  for (const auto& n : m.names) {
    // Names come in byte order, V10 before V2, so the index is read from the name and not from its
    // position.
    int i = std::stoi(n.text.substr(1));
    EXPECT_EQ(joined(n.places, placeText), expected[static_cast<size_t>(i)].substr(1)) << n.text;
  }
}

TEST(EngineModel, AStoppedProgramKeepsEverythingBeforeTheStop) {
  EngineModel m = modelOf("10 A = 1\r\n20 GOTO 10\r\nPRINT A\r\n30 B = 2\r\n\x1a");
  ASSERT_TRUE(m.stop.has_value());
  EXPECT_EQ(m.stop->message, "DIRECT STATEMENT IN FILE");
  EXPECT_EQ(m.stop->line, "PRINT A");
  EXPECT_EQ(m.stop->fileLine, 3);
  EXPECT_EQ(m.lines, (Lines{"10 A = 1", "20 GOTO 10", "PRINT A"}));
  EXPECT_EQ(describe(m), (Lines{
                             "S 10 1:1+2",
                             "S 20 2:1+2",
                             "R 20>10 goto 2:9+2",
                             "N GOTO reserved 5 in 20 at 2:4+4",
                             "N A variable 2 in 10 at 1:4+1",
                         }));
}

TEST(EngineModel, AStopInALaterBatchKeepsTheNamesOfEveryBatch) {
  std::string text = "10 ON X GOTO 1";
  for (int i = 1; i < 2600; ++i) text += ",1";
  // 65530 is one above the highest statement number, so this line stops the processing after Y has
  // been recorded.
  text += "\r\n20 Y = 2\r\n65530 END\r\n\x1a";
  EngineModel m = modelOf(text);
  ASSERT_TRUE(m.stop.has_value());
  EXPECT_EQ(m.stop->message, "INVALID STATEMENT NUMBER");
  std::vector<std::string> names;
  for (const auto& n : m.names) names.push_back(n.text);
  EXPECT_EQ(names, (Lines{"GOTO", "ON", "X", "Y"}));
  EXPECT_EQ(m.references.size(), 2600u);
  EXPECT_TRUE(m.references.front().missing);
}

TEST(EngineModel, UnnumberedLinesBelongToTheStatementBefore) {
  EngineModel m = modelOf("PRINT A\r\n10 B = 1\r\nGOTO 10\r\n\x1a", true);
  EXPECT_FALSE(m.stop.has_value());
  // The first line comes before any number and gets statement 0 with a place of length 0. The
  // third adds no statement of its own: its GOTO counts as a reference from 10, hence 10>10.
  EXPECT_EQ(describe(m), (Lines{
                             "S 0 1:1+0",
                             "S 10 2:1+2",
                             "R 10>10 goto 3:6+2",
                             "N GOTO reserved 5 in 10 at 3:1+4",
                             "N PRINT reserved 5 in 0 at 1:1+5",
                             "N A variable 2 in 0 at 1:7+1",
                             "N B variable 2 in 10 at 2:4+1",
                         }));
}

// The text a place points at in the model's lines.
std::string placed(const EngineModel& m, const SourcePlace& p) {
  // A place outside the lines gives a marker text instead of an index past the end. digitsValue
  // turns the marker into -1, which equals no statement number.
  if (p.fileLine < 1 || p.fileLine > static_cast<long>(m.lines.size())) return "<no line>";
  const std::string& line = m.lines[static_cast<size_t>(p.fileLine - 1)];
  // A place may end exactly at the line's end: column 15 with length 5 gives 19, which fits a line
  // of 19 characters.
  if (p.column < 1 || p.column - 1 + p.length > static_cast<long>(line.size()))
    return "<outside the line>";
  return line.substr(static_cast<size_t>(p.column - 1), static_cast<size_t>(p.length));
}

long digitsValue(const std::string& digits) {
  long value = 0;
  for (char c : digits) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return -1;
    // Saturates like the model's targets, so 70000 reads as 65530. Cutting at each digit also
    // keeps a long run of digits from overflowing.
    value = std::min(value * 10 + (c - '0'), 65530L);
  }
  return digits.empty() ? -1 : value;
}

// Over every corpus program, with and without the N option: each place
// points at what it names in the line as read. A statement's and a
// reference's digits read as its number; a name's place begins with the
// name's first character.
TEST(EngineModel, EveryPlaceInTheCorpusPointsAtWhatItNames) {
  std::filesystem::path dir = KORVA_CORPUS_DIR;
  // A missing folder is reported as a skipped test, not as a passed one.
  if (!std::filesystem::is_directory(dir))
    GTEST_SKIP() << "corpus folder " << dir << " is not there; nothing to check";
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().extension() != ".BAS") continue;
    // Binary mode keeps line ends and \x1a as they stand in the file, so columns refer to the real
    // bytes.
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    for (bool unnumbered : {false, true}) {
      // A program that stops is not a failure here; the places in its partial model are checked
      // all the same.
      EngineModel m = modelOf(bytes.str(), unnumbered);
      std::string where = entry.path().filename().string() + (unnumbered ? " with N" : "");
      for (const auto& s : m.statements) {
        // An unnumbered line has no digits to compare.
        if (s.place.length == 0) continue;
        EXPECT_EQ(digitsValue(placed(m, s.place)), s.number) << where << " " << s.fileLine;
      }
      for (const auto& r : m.references)
        EXPECT_EQ(digitsValue(placed(m, r.place)), r.target) << where << " " << r.place.fileLine;
      for (const auto& n : m.names) {
        for (const auto& p : n.places) {
          std::string text = placed(m, p);
          // The next check reads text[0], so an empty text must end the test first.
          ASSERT_FALSE(text.empty()) << where << " " << n.text;
          // The source may be in lower case where the report's name is in capitals. The casts
          // matter for bytes above 127, as toupper is undefined for negative values.
          EXPECT_EQ(std::toupper(static_cast<unsigned char>(text[0])),
                    static_cast<unsigned char>(n.text[0]))
              << where << " " << n.text << " at " << placeText(p) << ": '" << text << "'";
        }
      }
    }
  }
}

}  // namespace
}  // namespace korva
