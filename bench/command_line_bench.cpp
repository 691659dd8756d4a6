// The command line's processing, measured through the real korvatex beside
// universal-ctags on the same files in the same run:
//  1. `korvatex process` of the generated 15,000-line program beside
//     `ctags --language-force=Basic`;
//  2. 2,000 generated programs of the corpus' sizes with -j equal to the
//     processors and with -j 1, writing new files and replacing existing
//     ones, beside `ctags -R` on the same directory;
//  3. the peak memory of `process`, per program being processed.
// Prints its figures; asserts nothing about time.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/generated_program.h"

namespace {

namespace fs = std::filesystem;

struct Run {
  double seconds = 0;
  long peakKb = 0;
  int status = -1;
};

// Runs a program with its output thrown away; wall time and peak memory.
Run run(const std::vector<std::string>& args, const fs::path& dir) {
  auto start = std::chrono::steady_clock::now();
  pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(dir.c_str()) != 0) _exit(120);
    std::FILE* null = std::fopen("/dev/null", "w");
    ::dup2(fileno(null), 1);
    ::dup2(fileno(null), 2);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  Run r;
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  r.peakKb = usage.ru_maxrss;
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return r;
}

// The fastest of a few runs (the least disturbed by the machine).
Run best(const std::vector<std::string>& args, const fs::path& dir, int times = 3) {
  Run fastest;
  for (int i = 0; i < times; ++i) {
    Run r = run(args, dir);
    if (i == 0 || r.seconds < fastest.seconds) fastest = r;
  }
  return fastest;
}

void writeProgram(const fs::path& path, int lines) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  for (const auto& line : korva::bench::generatedProgram(lines)) out << line << "\r\n";
  out << '\x1a';
}

// The line counts of the corpus' programs, or a spread like theirs.
std::vector<int> corpusSizes() {
  std::vector<int> sizes;
  std::ifstream manifest(std::string(KORVA_CORPUS_DIR) + "/MANIFEST.tsv");
  std::string line;
  std::getline(manifest, line);
  while (std::getline(manifest, line)) {
    size_t tab = 0;
    for (int field = 0; field < 3 && tab != std::string::npos; ++field)
      tab = line.find('\t', tab + 1);
    if (tab != std::string::npos) sizes.push_back(std::max(1, std::atoi(line.c_str() + tab + 1)));
  }
  if (sizes.empty()) sizes = {27, 75, 120, 250, 400, 640, 900, 1144, 1614, 2627};
  return sizes;
}

void singleLargeProgram(const fs::path& dir) {
  writeProgram(dir / "BIG.BAS", 15000);
  Run ours = best({KORVATEX_BIN, "process", "-q", "-o", "BIG.REF", "BIG.BAS"}, dir);
  Run ctags = best({"ctags", "--language-force=Basic", "-f", "/dev/null", "BIG.BAS"}, dir);
  std::printf("15,000-line program: korvatex process %.3f s (status %d, peak %ld KB)", ours.seconds,
              ours.status, ours.peakKb);
  if (ctags.status == 0) {
    std::printf("  ctags %.3f s  ratio %.2f (goal <= 1.00)", ctags.seconds,
                ours.seconds / ctags.seconds);
  } else {
    std::printf("  ctags not available");
  }
  std::printf("\n");
}

void manyPrograms(const fs::path& dir) {
  const fs::path programs = dir / "many";
  fs::create_directories(programs);
  std::vector<int> sizes = corpusSizes();
  std::vector<std::string> names;
  for (int i = 0; i < 2000; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "P%04d.BAS", i);
    writeProgram(programs / name, sizes[static_cast<size_t>(i) % sizes.size()]);
    names.push_back(name);
  }
  unsigned processors = std::max(1u, std::thread::hardware_concurrency());
  // Writing new files and replacing existing ones cost the file system
  // differently (a replaced file is freed), so each count of jobs is
  // measured in both states, never one against the other.
  auto processWith = [&](unsigned jobs, bool fresh) {
    std::vector<std::string> args{KORVATEX_BIN, "process", "-q", "-j", std::to_string(jobs)};
    args.insert(args.end(), names.begin(), names.end());
    if (fresh) {
      for (const auto& entry : fs::directory_iterator(programs))
        if (entry.path().extension() == ".REF") fs::remove(entry.path());
    } else {
      run(args, programs);  // every cross-reference file exists before the timed run
    }
    return best(args, programs, 1);
  };
  Run oneFresh = processWith(1, true);
  Run allFresh = processWith(processors, true);
  Run one = processWith(1, false);
  Run all = processWith(processors, false);
  Run ctags = best({"ctags", "-R", "--language-force=Basic", "-f", "/dev/null", "."}, programs, 1);
  unsigned linear = std::min(processors, 8u);
  std::printf(
      "2,000 programs, new files: -j 1 %.3f s, -j %u %.3f s (speed-up %.2f, %.2f of linear)\n",
      oneFresh.seconds, processors, allFresh.seconds, oneFresh.seconds / allFresh.seconds,
      oneFresh.seconds / allFresh.seconds / linear);
  std::printf(
      "2,000 programs, replacing: -j 1 %.3f s, -j %u %.3f s (speed-up %.2f, %.2f of linear)\n",
      one.seconds, processors, all.seconds, one.seconds / all.seconds,
      one.seconds / all.seconds / linear);
  if (ctags.status == 0) {
    std::printf(
        "  ctags -R %.3f s  ratio -j 1 / ctags: new files %.2f, replacing %.2f (goal <= 1.00)\n",
        ctags.seconds, oneFresh.seconds / ctags.seconds, one.seconds / ctags.seconds);
  }
  std::printf(
      "memory: -j 1 peak %ld KB; -j %u peak %ld KB = %ld KB per program being processed"
      " (goal < 8192)\n",
      one.peakKb, processors, all.peakKb, all.peakKb / static_cast<long>(processors));
}

}  // namespace

int main() {
  fs::path dir = fs::temp_directory_path() / ("korva_cli_bench_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  singleLargeProgram(dir);
  manyPrograms(dir);
  fs::remove_all(dir);
  return 0;
}
