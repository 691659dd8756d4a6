/*
 * Checks the refusal to overwrite an input and the handling of the temporary file, using real
 * files in a scratch directory. Scratch creates two small programs before each test that touches
 * the disk and removes them when it goes out of scope, so one test's files do not reach the next.
 */
#include "faces/cli/command_output.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "faces/cli/interruption.h"

namespace korva {
namespace {

namespace fs = std::filesystem;

struct Scratch {
  // The process number keeps test processes running at the same time out of each other's
  // directory.
  fs::path dir = fs::temp_directory_path() / ("korva_output_" + std::to_string(::getpid()));
  Scratch() {
    fs::create_directories(dir);
    std::ofstream(dir / "A.BAS") << "10 END\r\n";
    std::ofstream(dir / "B.BAS") << "10 END\r\n";
  }
  ~Scratch() { fs::remove_all(dir); }
  std::string operator()(const std::string& name) const { return (dir / name).string(); }
};

TEST(OutputReplacingProgram, RefusesAnOutputThatIsOneOfThePrograms) {
  Scratch at;
  const std::vector<std::string> programs{at("A.BAS"), at("B.BAS")};
  struct Case {
    std::string output;
    std::optional<std::string> replaced;  // the program named in the refusal
  };
  // The second case spells A.BAS through a "." directory, so comparing the strings alone would
  // miss it. C.BAS is never created, which covers an output that does not exist yet.
  const Case cases[] = {
      {at("B.BAS"), at("B.BAS")},  {(at.dir / "." / "A.BAS").string(), at("A.BAS")},
      {at("C.BAS"), std::nullopt}, {"-", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    std::optional<std::string> refused = outputReplacingProgram(c.output, programs);
    // ASSERT rather than EXPECT: a mismatch must stop here, since the code below dereferences
    // c.replaced.
    ASSERT_EQ(refused.has_value(), c.replaced.has_value()) << c.output;
    if (refused) {
      EXPECT_EQ(*refused, replacesProgramMessage(*c.replaced, c.output)) << c.output;
    }
  }
}

TEST(OutputReplacingProgram, MessageNamesTheProgramTheOutputAndTheAdvice) {
  EXPECT_EQ(replacesProgramMessage("P.BAS", "./P.BAS", "use --in-place"),
            "P.BAS: the output ./P.BAS would replace this input; use --in-place");
  EXPECT_EQ(replacesProgramMessage("P.BAS", "P.BAS"),
            "P.BAS: the output P.BAS would replace this input; name another file with -o");
}

// The temporary file is the one the interruption handler removes: once
// removed, the output cannot be put in place, and the target stays.
TEST(OpenCommandOutput, RegistersTheTemporaryFileForInterruptions) {
  Scratch at;
  TemporaryFiles temporaries;
  CommandContext ctx;
  ctx.temporaries = &temporaries;
  // A.BAS is a regular file, so this takes the openOutput branch, the one that is given
  // ctx.temporaries.
  std::unique_ptr<ByteOutput> out = openCommandOutput(at("A.BAS"), ctx);
  out->write("replaced");
  temporaries.removeAll();
  EXPECT_THROW(out->finish(), OutputError);
  std::ifstream in(at("A.BAS"));
  std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(kept, "10 END\r\n");
}

}  // namespace
}  // namespace korva
