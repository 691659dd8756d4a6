// Programs saved tokenised or protected, through the real korvatex: the
// detokenise command against the listings the interpreter saved, process
// reading them as their text, damaged files refused naming the byte, and
// the interactive dialogue still refusing them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "formats/tokenised/tokenised_fixture.h"
#include "tests/harness.h"

namespace korva::test {
namespace {

namespace fs = std::filesystem;

// Given to every `process` run here, so that two runs whose .REF files are compared byte for byte
// work with the same time.
const char* const kClock = "03-07-1986 10:11:12";

// What one run of korvatex left behind. `status` is the exit status, or 128 plus the signal number
// if a signal ended the run.
struct Command {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs `korvatex ARGS` on the command line inside the sandbox.
Command korvatex(const Sandbox& sb, const std::vector<std::string>& args) {
  // The program's path comes first because execv takes argv[0] as the name the program sees; the
  // caller's arguments follow it.
  std::vector<std::string> argv{KORVATEX_BIN};
  argv.insert(argv.end(), args.begin(), args.end());
  // Output goes to files and not to pipes, so the parent can simply wait: a long listing cannot
  // fill a pipe and block the child.
  const std::string outPath = sb.path(".cmd-out"), errPath = sb.path(".cmd-err");
  const pid_t pid = fork();
  if (pid == 0) {
    // Relative names in `args` are meant inside the sandbox, hence the change of folder before
    // exec. The statuses 120, 121 and 122 tell a failed chdir, open or exec apart from the
    // statuses 0, 1 and 2 the tests expect of korvatex.
    if (chdir(sb.dir().c_str()) != 0) _exit(120);
    const int in = open("/dev/null", O_RDONLY);
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0) _exit(121);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    // execv wants a null-terminated array of writable char pointers. They point into the strings
    // of `argv`, which must not change from here on.
    std::vector<char*> cargv;
    for (auto& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);
    // A pending alarm survives exec, so a korvatex that hangs is ended by SIGALRM after two
    // minutes and the test gets a status above 128 instead of waiting for ever.
    alarm(120);
    execv(argv[0].c_str(), cargv.data());
    // Reached only when execv fails. _exit and not exit, so the child does not flush output
    // buffers or run exit handlers it inherited from the test program.
    _exit(122);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  Command c;
  c.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  c.out = sb.read(".cmd-out");
  c.err = sb.read(".cmd-err");
  // The capture files lie in the sandbox itself; they are removed so that they do not stay among
  // the files a test works with.
  fs::remove(outPath);
  fs::remove(errPath);
  return c;
}

std::string modelsDir() {
  return fixture::modelsDir();
}

// Pairs whose saved listing shows bytes the interpreter read past the
// file's end or out of its own tables; they are damaged files to us.
bool listsGarbage(const std::string& name) {
  // rfind with position 0 tests for a prefix, so whatever follows truncated_code_ is left out.
  // "tokens" must match whole: tokens_protected_PRT is still compared.
  return name == "tokens" || name.rfind("truncated_code_", 0) == 0;
}

TEST(DetokeniseEndToEnd, WritesWhatTheInterpreterSavedByteForByte) {
  const std::string dir = modelsDir() + "/detokenise";
  if (!fs::exists(dir)) GTEST_SKIP() << "no model files at " << dir;
  // Counts the pairs really compared, since a folder with no usable pair would otherwise let the
  // test pass without running anything.
  int pairs = 0;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().stem().string();
    if (entry.path().extension() != ".BAS" || listsGarbage(name)) continue;
    ++pairs;
    Sandbox sb;
    sb.write("PROG.BAS", fixture::readFile(entry.path().string()));
    const std::string listing = fixture::readFile(dir + "/" + name + ".ASC");
    const Command toFile = korvatex(sb, {"detokenise", "PROG.BAS", "-o", "PROG.TXT"});
    EXPECT_EQ(toFile.status, 0) << name << ": " << toFile.err;
    EXPECT_EQ(toFile.out, "") << name;
    // EXPECT_TRUE on the comparison, here and below, names the program on failure without printing
    // two whole files of bytes.
    EXPECT_TRUE(sb.read("PROG.TXT") == listing) << name;
    // Without -o the listing goes to standard output, and must be the same bytes as the file.
    const Command toOut = korvatex(sb, {"detokenise", "PROG.BAS"});
    EXPECT_EQ(toOut.status, 0) << name;
    EXPECT_TRUE(toOut.out == listing) << name;
  }
  EXPECT_GT(pairs, 0) << "no pairs in " << dir;
}

// The program's .REF, status and messages: process run in folder `sub`.
struct Processed {
  Command run;
  bool written = false;
  std::string ref;
};

// Runs `process` on PROG.BAS in the folder `sub` and takes the folder out of the messages, so that
// runs in two folders can be compared.
Processed processIn(const Sandbox& sb, const std::string& sub) {
  Processed p;
  p.run = korvatex(sb, {"process", "--clock", kClock, sub + "/PROG.BAS"});
  p.written = sb.exists(sub + "/PROG.REF");
  if (p.written) p.ref = sb.read(sub + "/PROG.REF");
  const std::string prefix = sub + "/";
  // Searches from the start after each removal until no prefix is left: "saved/PROG.BAS: ..."
  // becomes "PROG.BAS: ...". Every pass shortens the text, so the loop ends.
  for (size_t at; (at = p.run.err.find(prefix)) != std::string::npos;)
    p.run.err.erase(at, prefix.size());
  return p;
}

// A tokenised or protected program processes as its detokenised text does.
void expectSameAsItsText(const std::string& bytes, const std::string& what) {
  // Both forms are called PROG.BAS and differ only in their folder, so the program's name itself
  // makes no difference between the two results.
  Sandbox sb;
  sb.makeDir("saved");
  sb.makeDir("text");
  sb.write("saved/PROG.BAS", bytes);
  const Command text = korvatex(sb, {"detokenise", "saved/PROG.BAS", "-o", "text/PROG.BAS"});
  // ASSERT leaves this helper alone; the calling test goes on with its next program or check.
  ASSERT_EQ(text.status, 0) << what << ": " << text.err;
  const Processed saved = processIn(sb, "saved");
  const Processed plain = processIn(sb, "text");
  // The two runs have to agree, not to succeed: a program that stops `process` in both forms
  // passes here. Tests that need success check the status themselves.
  EXPECT_EQ(saved.run.status, plain.run.status) << what;
  EXPECT_EQ(saved.run.err, plain.run.err) << what;
  EXPECT_EQ(saved.written, plain.written) << what;
  EXPECT_TRUE(saved.ref == plain.ref) << what << ": the cross-reference files differ";
}

TEST(TokenisedProcessEndToEnd, HoardProgramsGiveTheCrossReferenceOfTheirText) {
  const std::string dir = modelsDir() + "/tokenised-hoard";
  if (!fs::exists(dir)) GTEST_SKIP() << "no hoard at " << dir;
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.path().extension() == ".BAS") files.push_back(entry.path());
  // directory_iterator gives no fixed order. Sorting makes the sample below, files 0, 25, 50 and
  // so on, the same on each run over the same hoard.
  std::sort(files.begin(), files.end());
  ASSERT_FALSE(files.empty());
  // Every 25th program: a spread over the hoard in a few seconds.
  for (size_t i = 0; i < files.size(); i += 25)
    expectSameAsItsText(fixture::readFile(files[i].string()), files[i].filename().string());
}

TEST(TokenisedProcessEndToEnd, ProtectedProgramsRead) {
  const std::string dir = modelsDir() + "/detokenise";
  if (!fs::exists(dir)) GTEST_SKIP() << "no model files at " << dir;
  for (const char* name : {"POKE_to_unprotect", "tokens_protected_PRT"}) {
    const std::string bytes = fixture::readFile(dir + "/" + name + ".BAS");
    // A first byte of FEh marks a protected file. Without this check a plain tokenised model would
    // pass and protection would go untested.
    ASSERT_EQ(static_cast<unsigned char>(bytes.at(0)), 0xFE) << name;
    expectSameAsItsText(bytes, name);
    Sandbox sb;
    sb.write("PROG.BAS", bytes);
    const Command run = korvatex(sb, {"process", "--clock", kClock, "PROG.BAS"});
    EXPECT_EQ(run.status, 0) << name << ": " << run.err;
    EXPECT_TRUE(sb.exists("PROG.REF")) << name;
  }
}

TEST(TokenisedProcessEndToEnd, SmallProgramsOfEachFormProcess) {
  // The listing expected below shows the coding: 0Fh 64h is the constant 100, and 0Eh 0Ah 00h is
  // line number 10 with its low byte first. The length 5 is needed because that number ends in a
  // 00 byte, where a string made from the bare literal would stop.
  const std::string tokenised =
      fixture::program({{10, "A\xE7\x0F\x64:\x91 A"}, {20, std::string("\x89 \x0E\x0A\x00", 5)}});
  expectSameAsItsText(tokenised, "tokenised");
  expectSameAsItsText(fixture::protect(tokenised), "protected");
  Sandbox sb;
  sb.write("PROG.BAS", tokenised);
  const Command text = korvatex(sb, {"detokenise", "PROG.BAS"});
  EXPECT_EQ(text.out, "10 A=100:PRINT A\r\n20 GOTO 10\r\n\x1A");
}

struct DamageCase {
  const char* what;
  // A std::string with its own length, as the damaged files contain 00 bytes that would end a C
  // string.
  std::string bytes;
  const char* message;  // after "korvatex: PROG.BAS: damaged tokenised program: "
};

std::string backwardLink() {
  std::string file = fixture::program({{10, "\x81"}, {20, "\x81"}});
  file[7] = '\x70';  // line 20's link: 1270h, a place before line 20
  file[8] = '\x12';
  return file;
}

TEST(TokenisedProcessEndToEnd, DamagedProgramsAreRefusedNamingTheByte) {
  // Places count from 0 at the FFh byte. A bad token or constant is named where it begins, byte 5
  // after the link and line number; a file that ends too soon is named by its length, as byte 6
  // for the six-byte file. The hand-written files give their lengths because of the 00 bytes in
  // them.
  const DamageCase cases[] = {
      {"link pointing backwards", backwardLink(), "byte 7: line link points backwards"},
      {"token the tables lack", fixture::program({{10, "\x80"}}),
       "byte 5: token 80h is not a keyword"},
      {"constant cut short", std::string("\xFF\x10\x12\x0A\x00\x1C\x01", 7),
       "byte 5: constant cut short by the end of the file"},
      {"line without its end", std::string("\xFF\x10\x12\x0A\x00\x81", 6),
       "byte 6: the file ends inside a line (no 00 byte ends it)"},
      {"no end marker", std::string("\xFF\x08\x12\x0A\x00\x81\x00", 7),
       "byte 7: the file ends before the program's end marker"},
  };
  for (const DamageCase& c : cases) {
    const std::string expected =
        std::string("korvatex: PROG.BAS: damaged tokenised program: ") + c.message + "\n";
    // Both commands must refuse with the same message and leave no output file behind.
    Sandbox sb;
    sb.write("PROG.BAS", c.bytes);
    const Command process = korvatex(sb, {"process", "--clock", kClock, "PROG.BAS"});
    EXPECT_EQ(process.status, 1) << c.what;
    EXPECT_EQ(process.err, expected) << c.what;
    EXPECT_FALSE(sb.exists("PROG.REF")) << c.what;
    const Command detokenise = korvatex(sb, {"detokenise", "PROG.BAS", "-o", "PROG.TXT"});
    EXPECT_EQ(detokenise.status, 1) << c.what;
    EXPECT_EQ(detokenise.err, expected) << c.what;
    EXPECT_FALSE(sb.exists("PROG.TXT")) << c.what;
  }
}

TEST(DetokeniseEndToEnd, RefusesWhatItCannotConvertAndKeepsTheOutput) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    const char* message;
  };
  // The second case spells the output ./PROG.BAS, so comparing the two names as text would not
  // find that they are one file.
  const Case cases[] = {
      {"a program saved as text",
       {"detokenise", "TEXT.BAS", "-o", "OUT.TXT"},
       "korvatex: TEXT.BAS: is already saved as text; there is nothing to convert\n"},
      {"the program as its own output",
       {"detokenise", "PROG.BAS", "-o", "./PROG.BAS"},
       "korvatex: PROG.BAS: the output ./PROG.BAS would replace this input; name another file "
       "with -o\n"},
      {"a missing program",
       {"detokenise", "NONE.BAS", "-o", "OUT.TXT"},
       "korvatex: NONE.BAS: cannot open: No such file or directory\n"},
  };
  const std::string tokenised = fixture::program({{10, "\x81"}});
  for (const Case& c : cases) {
    Sandbox sb;
    sb.write("TEXT.BAS", "10 END\r\n\x1A");
    sb.write("PROG.BAS", tokenised);
    // An output that exists beforehand shows that a refusal neither empties nor replaces it. For
    // the program named as its own output, the check of PROG.BAS does this work.
    sb.write("OUT.TXT", "kept");
    const Command run = korvatex(sb, c.args);
    EXPECT_EQ(run.status, 1) << c.what;
    EXPECT_EQ(run.err, c.message) << c.what;
    EXPECT_EQ(sb.read("OUT.TXT"), "kept") << c.what;
    EXPECT_TRUE(sb.read("PROG.BAS") == tokenised) << c.what;
  }
}

TEST(DetokeniseEndToEnd, NeedsExactlyOneProgram) {
  Sandbox sb;
  // Neither program exists here, yet the status is 2, for wrong arguments, and not the 1 a missing
  // file gives: the number of names is settled first.
  EXPECT_EQ(korvatex(sb, {"detokenise"}).status, 2);
  EXPECT_EQ(korvatex(sb, {"detokenise", "A.BAS", "B.BAS"}).status, 2);
}

// The interactive analyser keeps its own rule: F1 and F2 take only a
// program saved as text, whatever the command line reads.
TEST(TokenisedDialogueEndToEnd, FunctionKeysStillRefuseProgramsNotSavedAsText) {
  const std::string tokenised = fixture::program({{10, "\x91 \x12"}});
  const std::string protectedProgram = fixture::protect(tokenised);
  for (const char* key : {"<F1>", "<F2>"}) {
    // Both forms are tried with each key in a new sandbox, so a refusal cannot depend on the run
    // before it.
    for (const std::string& bytes : {tokenised, protectedProgram}) {
      Sandbox sb;
      sb.write("PROG.BAS", bytes);
      const RunResult r = sb.run("korvatex", std::string(key) + "<F10>prog<ENTER>");
      ASSERT_FALSE(r.snapshots.empty()) << key;
      EXPECT_TRUE(r.last().contains("File  PROG.BAS  is not an ASCII file")) << key;
    }
  }
}

// ---- tokenise: text back to what SAVE writes ---------------------------

// The interpreter's own saves come back from their listings byte for byte
// up to the program's end, tokenised and protected.
TEST(TokeniseEndToEnd, GivesBackTheInterpretersOwnSaves) {
  const std::string dir = modelsDir() + "/detokenise";
  if (!fs::exists(dir)) GTEST_SKIP() << "no model files at " << dir;
  for (const char* name : {"tokens_protected_BIN", "tokens_protected_PRT", "POKE_to_unprotect"}) {
    Sandbox sb;
    const std::string saved = fixture::readFile(dir + "/" + name + ".BAS");
    sb.write("PROG.TXT", fixture::readFile(dir + "/" + name + ".ASC"));
    // The file's first byte, not its name, decides whether --protected is passed, so the result is
    // made in the same form as the save.
    const bool isProtected = static_cast<unsigned char>(saved[0]) == 0xFE;
    std::vector<std::string> args{"tokenise", "PROG.TXT", "-o", "NEW.BAS"};
    if (isProtected) args.push_back("--protected");
    const Command run = korvatex(sb, args);
    EXPECT_EQ(run.status, 0) << name << ": " << run.err;
    const std::string made = sb.read("NEW.BAS");
    // back() on an empty string is undefined, so an empty result has to end the test here.
    ASSERT_FALSE(made.empty()) << name;
    // Checked by itself because the comparison below leaves out the last byte: a result of 50
    // bytes is compared over its first 49. A save shorter than that fails, as compare also weighs
    // the lengths.
    EXPECT_EQ(made.back(), '\x1A') << name;
    // The saved files carry the 1Ah of the file they were loaded from
    // before their own: compared up to the end marker.
    EXPECT_TRUE(saved.compare(0, made.size() - 1, made, 0, made.size() - 1) == 0) << name;
  }
}

TEST(TokeniseEndToEnd, StoresATextAsTheInterpreterSavedIt) {
  const std::string dir = modelsDir() + "/renum";
  if (!fs::exists(dir)) GTEST_SKIP() << "no model files at " << dir;
  Sandbox sb;
  sb.write("ERL.TXT", fixture::readFile(dir + "/tokens_ERL_expression.BAS"));
  const Command run = korvatex(sb, {"tokenise", "ERL.TXT", "-o", "ERL.BIN"});
  EXPECT_EQ(run.status, 0) << run.err;
  // Compared whole, the last byte included, unlike the saves in the test above.
  EXPECT_TRUE(sb.read("ERL.BIN") == fixture::readFile(dir + "/tokens_ERL_expression.BIN"));
}

TEST(TokeniseEndToEnd, CountsTheLinksFromTheStartGiven) {
  Sandbox sb;
  sb.write("PROG.TXT", "10 PRINT\r\n20 END\r\n\x1A");
  const Command usual = korvatex(sb, {"tokenise", "PROG.TXT"});
  EXPECT_EQ(usual.status, 0) << usual.err;
  EXPECT_TRUE(usual.out == fixture::program({{10, "\x91"}, {20, "\x81"}}));
  // --start is read as hexadecimal without a prefix. The fixture's argument for the same links is
  // 13ACh, one below the 13ADh given here.
  const Command other = korvatex(sb, {"tokenise", "--start", "13AD", "PROG.TXT", "-o", "P.BAS"});
  EXPECT_EQ(other.status, 0) << other.err;
  EXPECT_TRUE(sb.read("P.BAS") == fixture::program({{10, "\x91"}, {20, "\x81"}}, 0x13AC));
  // Five digits are one too many; this counts as a wrong argument, status 2, and not as a bad
  // program, status 1.
  const Command bad = korvatex(sb, {"tokenise", "--start", "12345", "PROG.TXT"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("--start takes 1 to 4 hexadecimal digits"), std::string::npos) << bad.err;
}

TEST(TokeniseEndToEnd, RefusesWhatTheInterpreterWouldNotLoadAndWritesNothing) {
  const struct {
    std::string text;
    const char* message;
  } cases[] = {
      {"10 END\r\nPRINT 1\r\n",
       "korvatex: PROG.TXT: line 2: has no line number (the interpreter stops with \"Direct "
       "statement in file\")\n"},
      {"65530 END\r\n", "korvatex: PROG.TXT: line 1: line number 65530 is above 65529\n"},
      {"10 REM " + std::string(300, 'x') + "\r\n",
       "korvatex: PROG.TXT: line 1: longer than 255 characters (the interpreter stops with "
       "\"Line buffer overflow\")\n"},
  };
  for (const auto& c : cases) {
    Sandbox sb;
    sb.write("PROG.TXT", c.text);
    const Command run = korvatex(sb, {"tokenise", "PROG.TXT", "-o", "PROG.BAS"});
    EXPECT_EQ(run.status, 1) << c.message;
    EXPECT_EQ(run.err, c.message);
    EXPECT_FALSE(sb.exists("PROG.BAS")) << c.message;
  }
  // The counterpart of `detokenise` refusing a text: a program that is tokenised already is turned
  // away too.
  Sandbox sb;
  sb.write("PROG.BAS", fixture::program({{10, "\x81"}}));
  const Command twice = korvatex(sb, {"tokenise", "PROG.BAS", "-o", "NEW.BAS"});
  EXPECT_EQ(twice.status, 1);
  EXPECT_EQ(twice.err,
            "korvatex: PROG.BAS: is already saved tokenised; there is nothing to convert\n");
}

}  // namespace
}  // namespace korva::test
