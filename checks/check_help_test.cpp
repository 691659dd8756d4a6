#include <gtest/gtest.h>

#include <sstream>

#include "checks/check_registry.h"
#include "checks/check_test_support.h"

namespace korva {
namespace {

std::vector<std::string> linesOf(std::string_view text) {
  std::vector<std::string> out;
  std::istringstream in{std::string(text)};
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// Each check's wrong example gives its finding and the right one none: the
// help shows what the check really does.
TEST(CheckHelpTest, EveryCheckHasHelpWhoseExamplesItBearsOut) {
  for (const auto& check : allChecks()) {
    const CheckHelp& help = checkHelp(check);
    ASSERT_FALSE(help.summary.empty()) << check.name;
    EXPECT_FALSE(help.text.empty()) << check.name;
    EXPECT_NE(help.summary.back(), '.') << check.name;
    auto wrong = check.run(testing::modelOf(linesOf(help.wrong)));
    auto right = check.run(testing::modelOf(linesOf(help.right)));
    // long-line's wrong example stands for a line too long to show.
    if (check.name != "long-line") {
      EXPECT_FALSE(wrong.empty()) << check.name << ": the wrong example gives no finding";
    }
    EXPECT_TRUE(right.empty()) << check.name << ": the right example gives "
                               << (right.empty() ? "" : right.front().text);
  }
}

TEST(CheckHelpTest, ExplainIndentsTheExamples) {
  const std::string text = explainCheck(*findCheck("invalid-line"));
  EXPECT_EQ(text.rfind("invalid-line (error): A reference to a number above 65529", 0), 0u);
  EXPECT_NE(text.find("\n\nWrong:\n    10 GOTO 70000\n\nRight:\n    10 GOTO 7000\n    7000 END\n"),
            std::string::npos)
      << text;
  EXPECT_NE(explainCheck(*findCheck("used-once")).find("(note, off unless enabled)"),
            std::string::npos);
}

}  // namespace
}  // namespace korva
