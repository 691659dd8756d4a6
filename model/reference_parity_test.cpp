// Over the shared corpus: for a program the 1986 analysis reads as the
// interpreter does (capitals only, no name that begins with a keyword, no
// direct command, no number above 65529, a blank after each line's number), the model's
// statement-number references are the cross-reference file's: the same sources, targets, kinds and
// places, in the same order. doc/json-format.md says where the two readings part.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/model/program_model.h"
#include "model/load_program.h"
#include "platform/devices/text_lines.h"
#include "reading/interpreter/token_tables.h"

namespace korva {
namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Why the 1986 reading of the program may part from the interpreter's;
// empty when it may not.
std::string partingCase(const ProgramModel& m) {
  if (m.stop || !m.diagnostics.empty()) return "a line LOAD skips or refuses";
  for (const auto& line : m.code) {
    const auto& pieces = line.reading.pieces;
    if (line.numbered && !pieces.empty() &&
        pieces.front().column == line.reading.numberColumn + line.reading.numberLength) {
      return "a statement right after the line's number (0GOTO 65000)";
    }
    for (const auto& p : pieces) {
      std::string_view text = pieceText(m, line, p);
      const bool code =
          p.kind != PieceKind::String && p.kind != PieceKind::Remark && p.kind != PieceKind::Data;
      for (char c : text) {
        if (code && c >= 'a' && c <= 'z') return "lower case";
      }
      if (p.kind == PieceKind::Name) {
        // A keyword at the start of a name the 1986 reading may take as the keyword.
        for (size_t n = text.size(); n >= 2; --n) {
          const KeywordMatch k = keywordAt(text.substr(0, n));
          if (k.token != 0 && k.length >= 2) return "a name beginning with a keyword";
        }
      }
    }
  }
  for (const auto& r : m.references) {
    if (r.split || r.invalid) return "a number above 65529";
  }
  return {};
}

std::string described(long source, long target, std::string_view kind, const SourcePlace& p) {
  return std::to_string(source) + "->" + std::to_string(target) + " " + std::string(kind) + " @" +
         std::to_string(p.fileLine) + ":" + std::to_string(p.column) + "+" +
         std::to_string(p.length);
}

TEST(ReferenceParity, TheModelsReferencesAreTheCrossReferenceFilesForPlainPrograms) {
  const fs::path dir = KORVA_CORPUS_DIR;
  if (!fs::is_directory(dir)) GTEST_SKIP() << "corpus folder " << dir << " is not there";
  int compared = 0;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().extension() != ".BAS") continue;
    const std::string bytes = readFile(entry.path());
    if (programForm(bytes) != ProgramForm::Text) continue;
    const ProgramModel model = loadProgramBytes(bytes, entry.path().filename().string());
    if (!partingCase(model).empty()) continue;
    auto reader = makeLineReader(std::make_unique<StringByteSource>(bytes));
    const EngineModel engine = buildProgramModel(*reader, ProcessingOptions{}, "PROG.BAS");
    if (engine.stop) continue;
    std::vector<std::string> ours, file;
    for (const auto& r : model.references) {
      // CHAIN's line is a constant the 1986 reading does not record.
      if (r.kind == LineRefKind::Chain || r.kind == LineRefKind::ChainMerge) continue;
      ours.push_back(described(r.source, r.target, lineRefKindName(r.kind), r.place));
    }
    for (const auto& r : engine.references) {
      file.push_back(described(r.source, r.target, lineRefKindName(r.kind), r.place));
    }
    EXPECT_EQ(ours, file) << entry.path().filename();
    ++compared;
  }
  EXPECT_GT(compared, 0);
  std::printf("%d programs compared\n", compared);
}

}  // namespace
}  // namespace korva
