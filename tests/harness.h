#pragma once
// Runs the real korvatex and korvatx1 binaries in headless mode inside a
// scratch directory, with a key script on standard input, and gives back
// the exit status, the snapshots of the screen and the files.
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace korva::test {

struct Snapshot {
  int row = 0;
  int col = 0;
  std::vector<std::string> rows;   // 25 rows, UTF-8
  std::vector<std::string> attrs;  // 25 rows of 160 hex digits, with <ATTRS>
  // Row r (1-based) as text with trailing blanks removed.
  std::string line(int r) const;
  bool contains(const std::string& text) const;
  // The attribute byte of a cell (needs <ATTRS>).
  int attr(int r, int c) const;
};

struct RunResult {
  int exitCode = -1;
  std::string output;  // everything written to standard output
  std::vector<Snapshot> snapshots;
  const Snapshot& last() const { return snapshots.back(); }
};

// A run of korvatex's command line: exit status, standard output and error.
struct CommandResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

class Sandbox {
 public:
  Sandbox();
  ~Sandbox();
  Sandbox(const Sandbox&) = delete;
  Sandbox& operator=(const Sandbox&) = delete;

  const std::string& dir() const { return dir_; }
  std::string path(const std::string& name) const { return dir_ + "/" + name; }
  void write(const std::string& name, const std::string& bytes) const;
  std::string read(const std::string& name) const;
  bool exists(const std::string& name) const;
  // Makes a subdirectory (for --drive mappings) and returns its path.
  std::string makeDir(const std::string& name) const;

  // Runs "korvatex", "korvatx1" or the program at the path given with
  // --headless, a fixed clock of
  // "03-07-1986 10:11:12" unless args give --clock, and the script on
  // standard input. Kills it after timeoutSeconds.
  RunResult run(const std::string& program, const std::string& script,
                const std::vector<std::string>& args = {}, int timeoutSeconds = 60) const;

  // Runs `korvatex ARGS` (or the binary given) in the sandbox, without
  // --headless, with `input` on standard input; SOURCE_DATE_EPOCH is unset
  // unless `environment` sets it ("NAME=VALUE" entries are added).
  CommandResult command(const std::vector<std::string>& args, const std::string& input = {},
                        const std::vector<std::string>& environment = {},
                        const std::string& binary = {}) const;

  // The programs run() starts from now on obey the files' permissions even
  // when the tests run as the superuser (they start without the
  // capabilities that override them), so a file with no read permission
  // is unreadable to them.
  void obeyFilePermissions() { obeyPermissions_ = true; }

 private:
  std::string dir_;
  bool obeyPermissions_ = false;
};

std::vector<Snapshot> parseSnapshots(const std::string& output);

// --- what the programs show, as the tests look for it --------------------

// The heading of the analyser's main menu.
inline constexpr const char kMenuTitle[] = "SELECT CHOICE OF ACTION(S) AS FOLLOWS";
bool isMainMenu(const Snapshot& s);
// The analyser's wait after processing, on row 25.
inline const std::string kSpaceWait = std::string(26, ' ') + "PRESS SPACE BAR TO CONTINUE";
// The lister's confirmation after printing, on row 25.
inline constexpr const char kPrintingComplete[] =
    "           To Continue Press Space Bar **AFTER** Printing is Complete";
// The titles of the report's four sections on the screen.
inline constexpr const char* kSectionTitles[] = {
    "Statement    Reference", "Reserved Word    Reference", "Variable         Reference",
    "I/O Related      Reference"};

bool anySnapshot(const RunResult& r, const std::function<bool(const Snapshot&)>& test);
// How often `part` stands in the text, or in the rows of a snapshot.
int occurrences(const std::string& text, const std::string& part);
int occurrences(const Snapshot& s, const std::string& part);
// The printed lines on paper: the line ends counted.
int printedLineCount(const std::string& paper);

// --- what the tests give the programs ---------------------------------------

// The words of a command line written with single blanks between them
// ("check -q A.BAS"), for Sandbox::command.
std::vector<std::string> words(const std::string& line);
// A text file of these lines, each ended by CR LF, closed with 1Ah.
std::string textFile(std::initializer_list<std::string> lines);
// A program with entries in all four sections of the report.
std::string fourSectionProgram();
// A space at every wait, each followed by more than the half second of the
// pager's double press, with a snapshot before each; after a tick that
// lets the pause at processing start go by.
std::string singleSpaces(int n);

// What a complete cross-reference file in the sandbox holds.
struct XrefFacts {
  std::vector<int> definitions;      // statement numbers, in file order
  std::map<std::string, int> types;  // name as recorded -> type code
};
XrefFacts readXref(const Sandbox& sb, const std::string& name);

// The folder of the sample programs (KORVA_CORPUS_DIR), and whether it is
// there (it holds MANIFEST.tsv): tests that need it skip with a message
// when it is not.
std::string corpusDir();
bool corpusAvailable();

}  // namespace korva::test
