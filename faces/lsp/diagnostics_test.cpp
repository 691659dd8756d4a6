/*
 * Opens programs in the server harness, lets the server settle and inspects the first diagnostics
 * notification it published. One test compares short summaries of all findings, the other looks at
 * a single finding's range, source and message.
 */
#include "faces/lsp/diagnostics.h"

#include <gtest/gtest.h>

#include "faces/lsp/server_test_support.h"

namespace korva::lsp {
namespace {

using testing::ServerHarness;

// "line:severity:code" of each diagnostic published for the program.
std::vector<std::string> published(const std::string& program) {
  // Settling comes before reading, because the view is built only once changes pause; at(0) throws
  // if nothing was published.
  ServerHarness h;
  h.open(program);
  h.server().settle();
  std::vector<std::string> out;
  const json params = h.notifications("textDocument/publishDiagnostics").at(0);
  for (const auto& d : params["diagnostics"]) {
    // A diagnostic without a code gives an empty last part, as in "1:1:".
    out.push_back(std::to_string(d["range"]["start"]["line"].get<long>()) + ":" +
                  std::to_string(d["severity"].get<int>()) + ":" + d.value("code", ""));
  }
  return out;
}

TEST(Diagnostics, ChecksWithTheirNamesAndSeveritiesAndTheReadingsErrors) {
  struct Case {
    const char* name;
    std::string program;
    std::vector<std::string> diagnostics;
  };
  // The whole list is compared, so an extra finding fails a case too. In the long-line case "10
  // REM " and 260 letters make 267 characters.
  const Case cases[] = {
      {"clean", "10 GOTO 10\n", {}},
      {"an undefined line is an error", "10 GOTO 20\n", {"0:1:undefined-line"}},
      {"a line never run is a warning", "10 END\n20 PRINT\n", {"1:2:unreachable"}},
      {"a line over 255 characters",
       "10 REM " + std::string(260, 'x') + "\n20 GOTO 10\n",
       {"0:1:long-line"}},
      {"a line without a number stops the reading", "10 PRINT\nPRINT\n20 END\n", {"1:1:"}},
  };
  for (const auto& c : cases) EXPECT_EQ(published(c.program), c.diagnostics) << c.name;
}

TEST(Diagnostics, AFindingPointsAtItsOperand) {
  ServerHarness h;
  h.open("10 GOSUB 20: GOTO 30\n20 RETURN\n");
  h.server().settle();
  json d = h.notifications("textDocument/publishDiagnostics").at(0)["diagnostics"].at(0);
  EXPECT_EQ(d["range"],
            json::parse(R"({"start":{"line":0,"character":18},"end":{"line":0,"character":20}})"));
  EXPECT_EQ(d["source"], "korvatex");
  EXPECT_NE(d["message"].get<std::string>().find("30"), std::string::npos);
}

}  // namespace
}  // namespace korva::lsp
