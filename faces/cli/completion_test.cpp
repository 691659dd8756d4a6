/*
 * Checks the step from the real command line to the completion structs; the generated shell text
 * is not looked at. korvatexCommands defines the command line as the program does and passes two
 * made-up check names, and the lookups find a command or option by name and report a missing one.
 * A reworded option text can therefore fail here.
 */
#include "faces/cli/completion.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "faces/cli/command_line.h"

namespace korva {
namespace {

using Words = std::vector<std::string>;

// The result holds copies of the strings, so it outlives the app and context made here.
std::vector<CompletionCommand> korvatexCommands() {
  CommandContext ctx;
  CLI::App app{"", kProgramName};
  defineCommandLine(app, ctx);
  return completionCommands(app, {"first-check", "second-check"});
}

// The reference points into `all`, which has to outlive it.
const CompletionCommand& command(const std::vector<CompletionCommand>& all,
                                 const std::string& name) {
  auto at = std::find_if(all.begin(), all.end(), [&](const auto& c) { return c.name == name; });
  EXPECT_NE(at, all.end()) << name;
  return *at;
}

// Any of an option's names finds it, so "-o" and "--output" give the same one.
const CompletionOption& option(const CompletionCommand& c, const std::string& name) {
  auto at = std::find_if(c.options.begin(), c.options.end(), [&](const auto& o) {
    return std::find(o.names.begin(), o.names.end(), name) != o.names.end();
  });
  EXPECT_NE(at, c.options.end()) << c.name << " " << name;
  return *at;
}

// The values come from the command line's own option texts.
TEST(Completion, ValuesAndFilesFromTheCommandLine) {
  auto all = korvatexCommands();
  for (const char* name : {"process", "report", "list", "export", "check", "renum", "detokenise"}) {
    // The lookup is itself the check.
    command(all, name);
  }
  EXPECT_EQ(command(all, "export").positionals.front().words,
            (Words{"json", "tags", "etags", "dot", "svg", "html"}));
  EXPECT_EQ(command(all, "export").positionals.back().extensions, Words{"BAS"});
  // The extensions keep the order of the option text.
  EXPECT_EQ(command(all, "report").positionals.front().extensions, (Words{"REF", "BAS"}));
  const CompletionOption& disable = option(command(all, "check"), "--disable");
  EXPECT_EQ(disable.values.words, (Words{"first-check", "second-check"}));
  EXPECT_TRUE(disable.values.list);
  EXPECT_EQ(option(command(all, "renum"), "--backup").values.words, (Words{"simple", "numbered"}));
  EXPECT_EQ(option(command(all, "list"), "--charset").values.words, (Words{"utf-8", "pc"}));
  const CompletionOption& output = option(command(all, "list"), "-o");
  EXPECT_EQ(output.names, (Words{"-o", "--output"}));
  // Files without extensions mean any file.
  EXPECT_TRUE(output.values.files && output.values.extensions.empty());
  EXPECT_FALSE(option(command(all, "list"), "--plain").takesValue);
  // A number takes a value but offers neither words nor files.
  EXPECT_TRUE(option(command(all, "renum"), "--step").values.words.empty());
  EXPECT_FALSE(option(command(all, "renum"), "--step").values.files);
}

}  // namespace
}  // namespace korva
