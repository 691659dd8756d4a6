// A program already in UTF-8 and the same program in the PC character set
// through the real korvatex: the page of export html, the map and its
// pages, the JSON and the language server's names of routines show
// the same characters, each once, and none converted a second time.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/devices/text_charset.h"
#include "tests/harness.h"

namespace korva::test {
namespace {

// The same program twice: as a modern editor saves it, and as the PC does.
const std::string kUtf8Program =
    "10 REM *** Größe berechnen ***\r\n"
    "20 OPEN \"Größe.DAT\" FOR OUTPUT AS #1\r\n"
    "30 PRINT \"╔══╗\":GOSUB 100\r\n"
    "40 END\r\n"
    "100 REM ╚ Ausgabe ╝\r\n"
    "110 PRINT #1,\"ß\"\r\n"
    "120 RETURN\r\n";
const std::string kPcProgram =
    "10 REM *** Gr\x94\xE1"
    "e berechnen ***\r\n"
    "20 OPEN \"Gr\x94\xE1"
    "e.DAT\" FOR OUTPUT AS #1\r\n"
    "30 PRINT \"\xC9\xCD\xCD\xBB\":GOSUB 100\r\n"
    "40 END\r\n"
    "100 REM \xC8 Ausgabe \xBC\r\n"
    "110 PRINT #1,\"\xE1\"\r\n"
    "120 RETURN\r\n";

struct Fixture {
  const char* name;
  const std::string* bytes;
  const char* charset;  // as the JSON names it
};

const Fixture kFixtures[] = {
    {"UTF.BAS", &kUtf8Program, "utf-8"},
    {"PC.BAS", &kPcProgram, "pc"},
};

// `args` run on the fixture written alone into the sandbox.
CommandResult commandOn(Sandbox& sb, const Fixture& f, std::vector<std::string> args) {
  sb.write(f.name, *f.bytes);
  args.push_back(f.name);
  return sb.command(args);
}

size_t count(std::string_view text, std::string_view part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// What a page of either program shows: the listing's text once each (the
// titles, without their stars, stand in the index and the graph too), the
// input/output item in capitals as the interpreter keeps it, the routine's
// title; and nothing of "ö", "ß" or "╔" read a second time as PC bytes
// (C3h B6h is "├╢", C3h 9Fh "├ƒ", E2h 95h "Γò").
void expectCharactersOnce(const std::string& page, const std::string& what) {
  EXPECT_TRUE(isValidUtf8(page)) << what;
  EXPECT_EQ(count(page, "*** Größe berechnen ***"), 1u) << what;  // the listing's remark
  EXPECT_EQ(count(page, "&quot;Größe.DAT&quot;"), 1u) << what;    // the listing's string
  EXPECT_EQ(count(page, "╔══╗"), 1u) << what;
  EXPECT_GE(count(page, "GRößE.DAT"), 1u) << what;    // the table of items
  EXPECT_GE(count(page, "╚ Ausgabe ╝"), 2u) << what;  // the listing and the index
  for (std::string_view twice : {"├╢", "├ƒ", "Γò", "Ã"}) {
    EXPECT_EQ(count(page, twice), 0u) << what << ": " << twice;
  }
}

TEST(TextCharsetE2E, ThePageShowsAUtf8ProgramAsItIsAndAPcProgramConverted) {
  for (const Fixture& f : kFixtures) {
    Sandbox sb;
    CommandResult r = commandOn(sb, f, {"export", "html", "-o", "PAGE.html"});
    ASSERT_EQ(r.exitCode, 0) << f.name << r.err;
    expectCharactersOnce(sb.read("PAGE.html"), std::string("export html ") + f.name);
  }
}

TEST(TextCharsetE2E, TheMapsPagesDecideForEachProgram) {
  Sandbox sb;
  sb.makeDir("DISK");
  for (const Fixture& f : kFixtures) sb.write(std::string("DISK/") + f.name, *f.bytes);
  CommandResult r = sb.command({"map", "--format", "html", "-o", "PAGES", "DISK"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  for (const Fixture& f : kFixtures) {
    std::string page = std::string("PAGES/") + f.name + ".html";
    ASSERT_TRUE(sb.exists(page)) << page;
    expectCharactersOnce(sb.read(page), "map " + page);
  }
  // The folder's page: the data file each program names, once per program.
  std::string index = sb.read("PAGES/index.html");
  EXPECT_TRUE(isValidUtf8(index));
  EXPECT_GE(count(index, "GRößE.DAT"), 2u);
  for (std::string_view twice : {"├", "Γò"}) EXPECT_EQ(count(index, twice), 0u) << twice;
}

// The map's text and JSON show what each program names as it is written.
TEST(TextCharsetE2E, TheMapShowsTheNamesEachProgramWrites) {
  Sandbox sb;
  sb.makeDir("DISK");
  for (const Fixture& f : kFixtures) sb.write(std::string("DISK/") + f.name, *f.bytes);
  CommandResult text = sb.command({"map", "DISK"});
  ASSERT_EQ(text.exitCode, 0) << text.err;
  EXPECT_EQ(count(text.out, "OPEN \"Größe.DAT\" for output as #1 -> GRößE.DAT"), 2u) << text.out;
  EXPECT_EQ(count(text.out, "GRößE.DAT (not in the folder): written by"), 2u) << text.out;
  CommandResult json = sb.command({"map", "--format", "json", "-o", "-", "DISK"});
  ASSERT_EQ(json.exitCode, 0) << json.err;
  std::vector<std::string> shown;
  const nlohmann::json doc = nlohmann::json::parse(json.out);
  for (const auto& file : doc["dataFiles"]) shown.push_back(file["shown"]);
  EXPECT_EQ(shown, (std::vector<std::string>{"Größe.DAT", "Größe.DAT"}));
}

TEST(TextCharsetE2E, TheJsonNamesTheCharacterSetAndHoldsTheTextOnce) {
  for (const Fixture& f : kFixtures) {
    Sandbox sb;
    CommandResult r = commandOn(sb, f, {"export", "json", "-o", "-"});
    ASSERT_EQ(r.exitCode, 0) << f.name << r.err;
    nlohmann::json doc = nlohmann::json::parse(r.out);
    EXPECT_EQ(doc["program"]["charset"], f.charset) << f.name;
    std::vector<std::string> items;
    for (const auto& n : doc["names"]) {
      if (n["category"] == "io-item") items.push_back(n["text"]);
    }
    EXPECT_EQ(items, (std::vector<std::string>{"\"GRößE.DAT\"", "#1"})) << f.name;
  }
}

std::string framed(const nlohmann::json& message) {
  std::string body = message.dump();
  return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// The language server reads the programs of its folder that no editor has
// open from their files: each is named by its remark as written.
// check says the same of either program: a finding's text quotes the
// program once converted, and SARIF, which counts characters, gives both
// the same column, where the check JSON counts the UTF-8 program's bytes.
TEST(TextCharsetE2E, CheckQuotesTheProgramOnceAndSarifCountsCharacters) {
  Sandbox sb;
  sb.write("UTF.BAS", "10 PRINT \"Größe\": IF A THEN 99\r\n20 GOTO 10: PRINT \"ß\"\r\n");
  sb.write("PC.BAS",
           "10 PRINT \"Gr\x94\xE1"
           "e\": IF A THEN 99\r\n20 GOTO 10: PRINT \"\xE1\"\r\n");
  std::vector<long> sarifColumns, jsonColumns;
  for (const char* name : {"UTF.BAS", "PC.BAS"}) {
    CommandResult text = sb.command({"check", name});
    EXPECT_EQ(count(text.out, "'PRINT \"ß\"' never runs"), 1u) << text.out;
    EXPECT_TRUE(isValidUtf8(text.out)) << name;
    CommandResult sarif = sb.command({"check", "--format", "sarif", name});
    const nlohmann::json results = nlohmann::json::parse(sarif.out)["runs"][0]["results"];
    ASSERT_FALSE(results.empty()) << sarif.out;
    sarifColumns.push_back(results[0]["locations"][0]["physicalLocation"]["region"]["startColumn"]);
    CommandResult json = sb.command({"check", "--format", "json", name});
    jsonColumns.push_back(nlohmann::json::parse(json.out)["programs"][0]["findings"][0]["column"]);
  }
  EXPECT_EQ(sarifColumns[0], sarifColumns[1]);
  EXPECT_EQ(jsonColumns[0], jsonColumns[1] + 2) << "ö and ß are two bytes each in UTF-8";
}

TEST(TextCharsetE2E, TheLanguageServerNamesTheFoldersRoutinesAsWritten) {
  Sandbox sb;
  for (const Fixture& f : kFixtures) sb.write(f.name, *f.bytes);
  using nlohmann::json;
  std::string input =
      framed({{"jsonrpc", "2.0"},
              {"id", 1},
              {"method", "initialize"},
              {"params", {{"rootUri", "file://" + sb.dir()}, {"capabilities", json::object()}}}}) +
      framed({{"jsonrpc", "2.0"},
              {"id", 2},
              {"method", "workspace/symbol"},
              {"params", {{"query", "Ausgabe"}}}}) +
      framed({{"jsonrpc", "2.0"}, {"id", 3}, {"method", "shutdown"}}) +
      framed({{"jsonrpc", "2.0"}, {"method", "exit"}});
  CommandResult r = sb.command({"lsp"}, input);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::vector<std::string> names;
  for (size_t at = r.out.find("\r\n\r\n"); at != std::string::npos;
       at = r.out.find("\r\n\r\n", at + 4)) {
    size_t end = r.out.find("Content-Length:", at);
    json message = json::parse(r.out.substr(at + 4, end == std::string::npos ? end : end - at - 4));
    if (message.value("id", 0) != 2) continue;
    for (const auto& s : message["result"])
      names.push_back(s["name"].get<std::string>() + " in " +
                      s["containerName"].get<std::string>());
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names,
            (std::vector<std::string>{"100 ╚ Ausgabe ╝ in PC.BAS", "100 ╚ Ausgabe ╝ in UTF.BAS"}));
}

}  // namespace
}  // namespace korva::test
