#pragma once
// Runs the real korvatex and korvatx1 binaries in headless mode inside a
// scratch directory, with a key script on standard input, and gives back
// the exit status, the snapshots of the screen and the files.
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

  // Runs "korvatex" or "korvatx1" with --headless, a fixed clock of
  // "03-07-1986 10:11:12" unless args give --clock, and the script on
  // standard input. Kills it after timeoutSeconds.
  RunResult run(const std::string& program, const std::string& script,
                const std::vector<std::string>& args = {}, int timeoutSeconds = 60) const;

 private:
  std::string dir_;
};

std::vector<Snapshot> parseSnapshots(const std::string& output);
// The folder of the sample programs (KORVA_CORPUS_DIR), and whether it is
// there (it holds MANIFEST.tsv): tests that need it skip with a message
// when it is not.
std::string corpusDir();
bool corpusAvailable();

}  // namespace korva::test
