// Renumbering real programs: every corpus program that can be renumbered
// keeps its cross-reference with every number mapped and changes in no
// byte but the digits of numbers, and the interpreter's own renumbering
// of its test programs gives the same numbers in the same places.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "formats/tokenised/detokeniser.h"
#include "platform/devices/text_lines.h"
#include "model/load_program.h"
#include "renum/renumber.h"

namespace korva {
namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

ProgramModel modelOf(const std::string& bytes) {
  return loadProgramBytes(bytes, "PROG.BAS");
}

// The line split into runs of digits and runs of other bytes.
std::vector<std::string> runs(std::string_view line) {
  std::vector<std::string> out;
  for (char c : line) {
    bool digit = std::isdigit(static_cast<unsigned char>(c));
    if (out.empty() || (std::isdigit(static_cast<unsigned char>(out.back()[0])) != 0) != digit) {
      out.emplace_back();
    }
    out.back().push_back(c);
  }
  return out;
}

std::map<long, long> numberMap(const ProgramModel& before, const ProgramModel& after) {
  std::map<long, long> m;
  for (size_t i = 0; i < before.statements.size(); ++i) {
    m[before.statements[i].number] = after.statements[i].number;
  }
  return m;
}

// Differences outside digit runs, and changed digit runs that are no
// statement number or reference of the program before.
void expectOnlyNumbersChanged(const ProgramModel& before, const ProgramModel& after,
                              const std::string& name) {
  std::map<long, std::vector<long>> places;  // file line -> columns of numbers
  for (const auto& s : before.statements) places[s.fileLine].push_back(s.place.column);
  for (const auto& r : before.references) places[r.place.fileLine].push_back(r.place.column);
  ASSERT_EQ(before.lines.size(), after.lines.size()) << name;
  for (size_t i = 0; i < before.lines.size(); ++i) {
    auto a = runs(before.lines[i]);
    auto b = runs(after.lines[i]);
    ASSERT_EQ(a.size(), b.size()) << name << " line " << i + 1;
    long column = 1;
    const auto& numbers = places[static_cast<long>(i + 1)];
    for (size_t k = 0; k < a.size(); ++k) {
      if (a[k] != b[k]) {
        ASSERT_TRUE(std::isdigit(static_cast<unsigned char>(a[k][0])))
            << name << " line " << i + 1 << ": " << after.lines[i];
        EXPECT_NE(std::find(numbers.begin(), numbers.end(), column), numbers.end())
            << name << " line " << i + 1 << " column " << column;
      }
      column += static_cast<long>(a[k].size());
    }
  }
}

void expectReferencesMapped(const ProgramModel& before, const ProgramModel& after,
                            const std::string& name) {
  auto map = numberMap(before, after);
  ASSERT_EQ(before.references.size(), after.references.size()) << name;
  for (size_t i = 0; i < before.references.size(); ++i) {
    const auto& r = before.references[i];
    const auto& n = after.references[i];
    EXPECT_EQ(n.kind, r.kind) << name;
    EXPECT_EQ(n.place.fileLine, r.place.fileLine) << name;
    EXPECT_EQ(n.source, map.at(r.source)) << name;
    // CHAIN's line, ON ERROR GOTO 0 and RESUME 0 stay as written.
    bool mapped =
        !r.missing && !r.invalid && r.stored &&
        !(r.target == 0 && (r.kind == LineRefKind::OnErrorGoto || r.kind == LineRefKind::Resume));
    EXPECT_EQ(n.target, mapped ? map.at(r.target) : r.target)
        << name << " line " << r.place.fileLine << ": " << r.target << " -> " << n.target;
  }
  ASSERT_EQ(before.names.size(), after.names.size()) << name;
  for (size_t i = 0; i < before.names.size(); ++i) {
    EXPECT_EQ(before.names[i].text, after.names[i].text) << name;
    std::vector<long> statements;
    for (long s : before.names[i].statements) statements.push_back(map.at(s));
    EXPECT_EQ(after.names[i].statements, statements) << name << " " << before.names[i].text;
  }
}

TEST(RenumberCorpusTest, CrossReferenceMappedAndOnlyDigitsChanged) {
  fs::path dir = KORVA_CORPUS_DIR;
  if (!fs::is_directory(dir)) GTEST_SKIP() << "no corpus at " << dir;
  int renumbered = 0;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().extension() != ".BAS") continue;
    std::string name = entry.path().filename().string();
    std::string bytes = readFile(entry.path());
    ProgramModel before = modelOf(bytes);
    RenumOutcome out = renumber(bytes, before, {});
    if (!out.ok()) {
      // Only the programs BASIC itself would not renumber as they stand.
      EXPECT_TRUE(before.stop || out.refusal.find("run check first") != std::string::npos ||
                  out.refusal.find("no line number") != std::string::npos)
          << name << ": " << out.refusal;
      continue;
    }
    ProgramModel after = modelOf(out.bytes);
    ASSERT_FALSE(after.stop) << name;
    ASSERT_EQ(before.statements.size(), after.statements.size()) << name;
    expectReferencesMapped(before, after, name);
    expectOnlyNumbersChanged(before, after, name);
    ++renumbered;
  }
  EXPECT_GT(renumbered, 0);
}

// A program's listing as the interpreter would show it, for comparing:
// up to the end byte, keywords and names in capitals, runs of blanks as
// one (the interpreter lists line 0 with an extra blank after the number).
std::vector<std::string> listing(const std::string& bytes) {
  std::string text = bytes.substr(0, bytes.find('\x1a'));
  std::vector<std::string> out;
  for (auto line : splitLines(text)) {
    std::string l;
    for (char c : line) {
      if (c == ' ' && !l.empty() && l.back() == ' ') continue;
      l.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    }
    out.push_back(l);
  }
  return out;
}

struct InterpreterCase {
  const char* name;
  // Lines where the interpreter also renumbers a number after ERL and
  // arithmetic (ERL+20), which is no comparison and so no reference here.
  std::vector<size_t> erlArithmetic;
};

class RenumberLikeTheInterpreterTest : public ::testing::TestWithParam<InterpreterCase> {};

TEST_P(RenumberLikeTheInterpreterTest, SameNumbersInTheSamePlaces) {
  fs::path dir = fs::path(KORVA_SOURCE_DIR) / "../shared/gwbasic-models/renum";
  fs::path before = dir / (std::string(GetParam().name) + ".BAS");
  if (!fs::exists(before)) GTEST_SKIP() << "no interpreter models at " << dir;
  std::string bytes = readFile(before);
  if (!bytes.empty() && static_cast<unsigned char>(bytes[0]) == 0xFF) bytes = detokenise(bytes);
  auto out = renumber(bytes, modelOf(bytes), {});
  ASSERT_TRUE(out.ok()) << out.refusal;
  auto ours = listing(out.bytes);
  auto theirs = listing(readFile(dir / (std::string(GetParam().name) + ".OUT")));
  ASSERT_EQ(ours.size(), theirs.size());
  for (size_t i = 0; i < ours.size(); ++i) {
    const auto& skip = GetParam().erlArithmetic;
    if (std::find(skip.begin(), skip.end(), i + 1) != skip.end()) {
      EXPECT_NE(ours[i], theirs[i]) << "line " << i + 1 << " now matches; drop it from the list";
      continue;
    }
    EXPECT_EQ(ours[i], theirs[i]) << "line " << i + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(Models, RenumberLikeTheInterpreterTest,
                         ::testing::ValuesIn(std::vector<InterpreterCase>{
                             {"RENUM_error_handler", {}},
                             {"RENUM_event_handler", {}},
                             {"RENUM_with_GOTO_0", {}},
                             {"tokens_ERL_expression", {}},
                             {"tokens_with_number", {}},
                         }),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korva
