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

  // Runs "korvatex" or "korvatx1" with --headless, a fixed clock of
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

 private:
  std::string dir_;
};

std::vector<Snapshot> parseSnapshots(const std::string& output);
// Converts UTF-8 snapshot text back to PC bytes where possible.
std::string corpusDir();
bool corpusAvailable();

}  // namespace korva::test
