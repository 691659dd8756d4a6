/*
 * Starts a program in a child process inside a temporary directory, feeds it standard input from a
 * file and gathers its exit status and captured output once it has ended. Sandbox::run passes that
 * output to parseSnapshots, whose result the Snapshot methods and the counting helpers then query.
 * Sandbox::command captures standard error as well. Both write to fixed file names in the sandbox
 * directory, so one Sandbox can serve only one run at a time. The remaining functions build input
 * texts and key scripts, and read back a cross-reference file.
 */
#include "tests/harness.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "formats/xref/xref_reader.h"
#include "platform/devices/real_disk.h"

namespace korva::test {

namespace fs = std::filesystem;

std::string Snapshot::line(int r) const {
  // Throws std::out_of_range for row 0 and for a row beyond those captured, which fails the test
  // instead of returning an empty line.
  std::string s = rows.at(r - 1);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

bool Snapshot::contains(const std::string& text) const {
  for (const auto& r : rows)
    if (r.find(text) != std::string::npos) return true;
  return false;
}

int Snapshot::attr(int r, int c) const {
  // Each cell takes two hex digits: column 3 starts at offset 4, and "1F" there gives 31. With no
  // attribute rows captured, at() throws.
  return std::stoi(attrs.at(r - 1).substr(2 * (c - 1), 2), nullptr, 16);
}

std::vector<Snapshot> parseSnapshots(const std::string& output) {
  std::vector<Snapshot> snaps;
  std::istringstream in(output);
  std::string line;
  std::vector<std::string> lines;
  while (std::getline(in, line)) lines.push_back(line);
  // The inner loops advance i too, so rows taken into a snapshot are not looked at again as
  // possible headers. Lines outside a snapshot are skipped.
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].rfind("--- screen ", 0) != 0) continue;
    Snapshot s;
    std::sscanf(lines[i].c_str(), "--- screen %d,%d", &s.row, &s.col);
    // Output that stops early, as after a timeout, leaves a snapshot with fewer than 25 rows.
    for (int r = 0; r < 25 && i + 1 < lines.size(); ++r) s.rows.push_back(lines[++i]);
    // Attribute rows follow when the next line is 160 hex digits.
    while (s.attrs.size() < 25 && i + 1 < lines.size() && lines[i + 1].size() == 160 &&
           lines[i + 1].find_first_not_of("0123456789ABCDEF") == std::string::npos)
      s.attrs.push_back(lines[++i]);
    snaps.push_back(std::move(s));
  }
  return snaps;
}

Sandbox::Sandbox() {
  std::string tmpl = (fs::temp_directory_path() / "korva-e2e-XXXXXX").string();
  // mkdtemp overwrites the six X characters in place, so tmpl holds the real directory name
  // afterwards.
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  dir_ = tmpl;
}

Sandbox::~Sandbox() {
  std::error_code ec;
  // The error_code overload reports a failed removal in ec, which is ignored; an exception leaving
  // a destructor would end the test program.
  fs::remove_all(dir_, ec);
}

void Sandbox::write(const std::string& name, const std::string& bytes) const {
  std::ofstream f(path(name), std::ios::binary | std::ios::trunc);
  f << bytes;
}

// A file that cannot be opened reads as an empty string, so use exists() to tell a missing file
// from an empty one.
std::string Sandbox::read(const std::string& name) const {
  std::ifstream f(path(name), std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

bool Sandbox::exists(const std::string& name) const {
  return fs::exists(path(name));
}

std::string Sandbox::makeDir(const std::string& name) const {
  fs::create_directories(path(name));
  return path(name);
}

namespace {

// Removes the capabilities that let the superuser read and write any file
// from this process and every program it starts (for a user without them
// this changes nothing). Ends the child when that fails, so a test never
// passes with the override still in force.
void dropPermissionOverrides() {
  for (int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}) {
    // The bounding set limits what a program can gain at execv. An ordinary user may not change
    // it, so the error counts only when the effective user is 0.
    if (::prctl(PR_CAPBSET_DROP, capability, 0, 0, 0) != 0 && ::geteuid() == 0) _exit(123);
  }
}

}  // namespace

RunResult Sandbox::run(const std::string& program, const std::string& script,
                       const std::vector<std::string>& args, int timeoutSeconds) const {
  std::string bin = program == "korvatx1"   ? KORVATX1_BIN
                    : program == "korvatex" ? KORVATEX_BIN
                                            : program;
  std::string scriptPath = dir_ + "/.script";
  std::string outPath = dir_ + "/.stdout";
  {
    // The stream closes at the end of this block, so the whole script is written out before the
    // child opens it.
    std::ofstream f(scriptPath, std::ios::binary | std::ios::trunc);
    f << script;
  }
  std::vector<std::string> argv{bin, "--headless"};
  bool clockGiven = false;
  // Only an argument exactly equal to "--clock" suppresses the default time.
  for (const auto& a : args) clockGiven = clockGiven || a == "--clock";
  if (!clockGiven) {
    argv.push_back("--clock");
    argv.push_back("03-07-1986 10:11:12");
  }
  argv.insert(argv.end(), args.begin(), args.end());
  pid_t pid = fork();
  if (pid == 0) {
    // The child leaves through _exit so that it neither flushes buffers copied from the test
    // process nor runs its exit handlers. Status 120 means the directory failed, 121 a redirected
    // file, 122 the execv, 123 the capability drop.
    if (chdir(dir_.c_str()) != 0) _exit(120);
    if (obeyPermissions_) dropPermissionOverrides();
    int in = open(scriptPath.c_str(), O_RDONLY);
    int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0) _exit(121);
    dup2(in, 0);
    dup2(out, 1);
    close(in);
    close(out);
    std::vector<char*> cargv;
    for (auto& a : argv) cargv.push_back(const_cast<char*>(a.c_str()));
    cargv.push_back(nullptr);
    // A pending alarm survives execv, and SIGALRM ends a program that does not handle it; the
    // result is then 128 + 14 = 142. A timeout of 0 sets no limit.
    alarm(static_cast<unsigned>(timeoutSeconds));
    execv(bin.c_str(), cargv.data());
    _exit(122);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  RunResult r;
  // An ordinary exit keeps its status, while death by a signal gives 128 plus its number: SIGKILL
  // (9) becomes 137.
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  r.output = read(".stdout");
  r.snapshots = parseSnapshots(r.output);
  return r;
}

CommandResult Sandbox::command(const std::vector<std::string>& args, const std::string& input,
                               const std::vector<std::string>& environment,
                               const std::string& binary) const {
  std::string bin = binary.empty() ? KORVATEX_BIN : binary;
  std::string inPath = dir_ + "/.stdin", outPath = dir_ + "/.stdout", errPath = dir_ + "/.stderr";
  {
    std::ofstream f(inPath, std::ios::binary | std::ios::trunc);
    f << input;
  }
  std::vector<std::string> argv{bin};
  argv.insert(argv.end(), args.begin(), args.end());
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir_.c_str()) != 0) _exit(120);
    int in = open(inPath.c_str(), O_RDONLY);
    int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0) _exit(121);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    // Cleared before the caller's entries are added, so an entry can set either one again. This
    // happens in the child and leaves the test process's environment alone.
    unsetenv("SOURCE_DATE_EPOCH");
    unsetenv("KORVA_PROGRESS_DELAY");
    // putenv keeps the pointer instead of copying, which works because the strings outlive the
    // execv below.
    for (const std::string& e : environment) putenv(const_cast<char*>(e.c_str()));
    std::vector<char*> cargv;
    for (auto& a : argv) cargv.push_back(const_cast<char*>(a.c_str()));
    cargv.push_back(nullptr);
    alarm(120);
    execv(bin.c_str(), cargv.data());
    _exit(122);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  CommandResult r;
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  r.out = read(".stdout");
  r.err = read(".stderr");
  // Tests that look at the directory afterwards do not find these capture files; run() leaves its
  // .script and .stdout in place.
  fs::remove(inPath);
  fs::remove(outPath);
  fs::remove(errPath);
  return r;
}

bool isMainMenu(const Snapshot& s) {
  return s.contains(kMenuTitle);
}

bool anySnapshot(const RunResult& r, const std::function<bool(const Snapshot&)>& test) {
  for (const Snapshot& s : r.snapshots)
    if (test(s)) return true;
  return false;
}

int occurrences(const std::string& text, const std::string& part) {
  int n = 0;
  // The search resumes one character further on, so overlapping matches count: "aa" stands twice
  // in "aaa".
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

int occurrences(const Snapshot& s, const std::string& part) {
  int n = 0;
  // Rows are searched one by one, so text that wraps onto the next row is not found.
  for (const std::string& row : s.rows) n += occurrences(row, part);
  return n;
}

int printedLineCount(const std::string& paper) {
  // A last line without CR LF is not counted: "A\r\nB" gives 1.
  return occurrences(paper, "\r\n");
}

std::vector<std::string> words(const std::string& line) {
  std::vector<std::string> out;
  std::istringstream in(line);
  for (std::string word; in >> word;) out.push_back(word);
  return out;
}

std::string textFile(std::initializer_list<std::string> lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\r\n";
  return out + "\x1a";
}

std::string fourSectionProgram() {
  return textFile({"10 OPEN \"X.DAT\" FOR INPUT AS 1", "20 A=1:GOTO 10"});
}

std::string singleSpaces(int n) {
  std::string s = "<TICKS 1>";
  // Gives n + 1 snapshots: n = 2 takes one before each of the two spaces and one at the end.
  for (int i = 0; i < n; ++i) s += "<SNAP><SPACE><TICKS 10>";
  return s + "<SNAP>";
}

// The file is read through the real disk with the sandbox as drive Z. The
// statement numbers are unbiased with the test's own 32767, so that a bias
// the programs got wrong shows here.
XrefFacts readXref(const Sandbox& sb, const std::string& name) {
  auto disk = makeRealDisk({{'Z', sb.dir()}});
  auto file = disk->openRecordsForReading("Z:" + name);
  XrefReader reader(*file);
  XrefFacts facts;
  // Definitions keep their file order and any duplicates. A stored target of -32757 comes out as
  // statement 10.
  StatementCursor items(reader);
  for (StatementItem it; items.next(it);)
    if (it.isDefinition()) facts.definitions.push_back(it.target + 32767);
  NameEntryCursor entries(reader);
  // A name that occurs twice keeps the type of its last entry.
  for (NameEntry e; entries.next(e);) facts.types[e.name] = e.type;
  return facts;
}

std::string corpusDir() {
  return KORVA_CORPUS_DIR;
}

bool corpusAvailable() {
  // Looks for the manifest itself, so an empty folder counts as no corpus.
  return fs::exists(fs::path(KORVA_CORPUS_DIR) / "MANIFEST.tsv");
}

}  // namespace korva::test
