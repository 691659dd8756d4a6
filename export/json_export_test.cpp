/*
 * Checks jsonExport by parsing its text back and comparing parts of the document, and by looking
 * at the text itself where the exact bytes matter. The models come from modelOf, and several are
 * then changed by hand to add references, names, diagnostics or a stop. Comparisons through plain
 * json ignore the order of keys; the last test uses ordered_json and so depends on it.
 */
#include "export/json_export.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "export/test_model.h"

namespace korva {
namespace {

using nlohmann::json;
using testing::addName;
using testing::addRef;
using testing::modelOf;

TEST(JsonExport, DocumentHoldsEveryFactWithItsPlace) {
  ProgramModel m = modelOf({"10 DIM A(5):GOTO 30", "20 GOTO 70000"});
  addRef(m, 1, LineRefKind::Goto, "30");
  addRef(m, 2, LineRefKind::Goto, "70000");
  addName(m, "DIM", NameCategory::ReservedWord, 5, "DIM", {1});
  m.diagnostics.push_back({LoadNoteKind::LongLine, NoteSeverity::Warning, "LINE 2 IS LONG", 20, 2});
  json doc = json::parse(jsonExport({m}));

  EXPECT_EQ(doc["format"], "korvatex-xref");
  EXPECT_EQ(doc["version"], 1);
  EXPECT_EQ(doc["program"],
            json({{"name", "PROG.BAS"}, {"lines", 2}, {"charset", "pc"}, {"complete", true}}));
  EXPECT_EQ(doc["statements"][1],
            json({{"number", 20}, {"line", 2}, {"column", 1}, {"length", 2}, {"numbered", true}}));
  EXPECT_EQ(doc["references"][0], json({{"source", 10},
                                        {"target", 30},
                                        {"kind", "goto"},
                                        {"line", 1},
                                        {"column", 18},
                                        {"length", 2},
                                        {"missing", true},
                                        {"invalid", false}}));
  // 70000 is line 7000 and a 0, as the interpreter reads it.
  EXPECT_EQ(doc["references"][1]["target"], 7000);
  EXPECT_EQ(doc["references"][1]["invalid"], false);
  EXPECT_EQ(doc["references"][1]["missing"], true);
  EXPECT_EQ(doc["references"][2]["target"], 0);
  EXPECT_EQ(doc["names"][2], json({{"text", "A(5)"},
                                   {"category", "variable"},
                                   {"type", "single"},
                                   {"typeCode", 2},
                                   {"array", true},
                                   {"dimensions", "(5)"},
                                   {"statements", {10}},
                                   {"places", {{1, 8, 1}}}}));
  EXPECT_EQ(doc["names"][0]["category"], "reserved-word");
  EXPECT_EQ(doc["diagnostics"][0], json({{"kind", "long-line"},
                                         {"severity", "warning"},
                                         {"text", "LINE 2 IS LONG"},
                                         {"statement", 20},
                                         {"line", 2}}));
}

TEST(JsonExport, AStopIsTheLastDiagnosticAndMarksTheProgramIncomplete) {
  ProgramModel m = modelOf({"10 PRINT"});
  m.lines.push_back("PRINT 1");
  // The model keeps a stop apart from its diagnostics. The export appends it after them, without a
  // severity or statement, and its presence alone turns complete to false.
  m.stop = ModelStop{"DIRECT STATEMENT IN FILE", "PRINT 1", 2};
  json doc = json::parse(jsonExport({m}));
  EXPECT_EQ(doc["program"]["complete"], false);
  EXPECT_EQ(doc["diagnostics"].back(), json({{"kind", "stop"},
                                             {"text", "DIRECT STATEMENT IN FILE"},
                                             {"line", 2},
                                             {"source", "PRINT 1"}}));
}

TEST(JsonExport, PcBytesBecomeUnicodeAndControlsAreEscaped) {
  ProgramModel m = modelOf({"10 OPEN \"\x81<&\x01\".TXT\""}, "M\x81.BAS");
  m.names.clear();
  ModelName item;
  // The length is given as eight bytes. On output 81 hex becomes the two bytes of ü, which makes
  // nine after parsing; byte 1 is escaped, and 7F hex stays as it is, since JSON does not require
  // an escape for it.
  item.text = std::string("  \x81<&\"\x01\x7F", 8);
  item.category = NameCategory::IoItem;
  item.typeCode = 6;
  m.names.push_back(item);
  std::string text = jsonExport({m});
  EXPECT_NE(text.find("\"  ü<&\\\"\\u0001\x7F\""), std::string::npos) << text;
  json doc = json::parse(text);
  EXPECT_EQ(doc["program"]["name"], "Mü.BAS");
  EXPECT_EQ(doc["names"][0]["text"], std::string("  ü<&\"\x01\x7F", 9));
  EXPECT_EQ(doc["names"][0]["type"], "io-item");
}

TEST(JsonExport, SeveralProgramsMakeAnArrayOfDocuments) {
  // Two programs are wrapped in an array in the order given, where one alone would be a bare
  // object.
  json doc = json::parse(jsonExport({modelOf({"10 END"}, "A.BAS"), modelOf({"10 END"}, "B.BAS")}));
  ASSERT_TRUE(doc.is_array());
  ASSERT_EQ(doc.size(), 2u);
  EXPECT_EQ(doc[1]["program"]["name"], "B.BAS");
}

// The document is written piece by piece; it must be exactly the compact
// form nlohmann gives the same document, with no stray or missing comma
// around empty arrays, nested arrays, a stop or between programs.
TEST(JsonExport, OutputIsTheCompactFormOfItsDocument) {
  ProgramModel full = modelOf({"10 DIM A(5):GOSUB 20", "20 PRINT \"\x81\":RETURN"});
  addRef(full, 1, LineRefKind::Gosub, "20");
  addName(full, "A()", NameCategory::Variable, 2, "A", {1}).dimensions = "5";
  addName(full, "PRINT", NameCategory::ReservedWord, 5, "PRINT", {2});
  full.names.push_back(ModelName{});  // a name with no statements and no places
  full.diagnostics.push_back({LoadNoteKind::BlankLine, NoteSeverity::Note, "BLANK", 20, 2});
  ProgramModel stopped = modelOf({"10 END"});
  stopped.stop = ModelStop{"DIRECT STATEMENT IN FILE", "PRINT", 2};
  ProgramModel empty;
  // A single model is written as an object and any other number as an array, so the last case
  // gives just an empty pair of brackets.
  const std::vector<std::vector<ProgramModel>> cases = {
      {full}, {stopped}, {empty}, {full, stopped, empty}, {}};
  for (const auto& models : cases) {
    std::string text = jsonExport(models);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    std::string body = text.substr(0, text.size() - 1);
    // ordered_json keeps the keys as parsed, so dump gives the same bytes only if commas, escapes
    // and spacing were already compact. Plain json would sort the keys and differ.
    EXPECT_EQ(nlohmann::ordered_json::parse(body).dump(), body);
  }
}

}  // namespace
}  // namespace korva
