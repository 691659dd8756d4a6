// Writes the starting corpus of the detokenise fuzz target: damaged copies
// of small and model programs, the same files on every run.
//   detokenise_seeds DIR [COUNT]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "formats/tokenised/mutation_corpus.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: detokenise_seeds DIR [COUNT]\n");
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  const long count = argc == 3 ? std::strtol(argv[2], nullptr, 10) : 500;
  if (count <= 0) {
    std::fprintf(stderr, "detokenise_seeds: COUNT must be a positive number\n");
    return 2;
  }
  std::filesystem::create_directories(dir);
  const auto copies = korva::fixture::mutatedPrograms(static_cast<size_t>(count), 1986);
  for (size_t i = 0; i < copies.size(); ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "seed-%04zu.bas", i);
    std::ofstream out(dir / name, std::ios::binary);
    out << copies[i];
    if (!out) {
      std::fprintf(stderr, "detokenise_seeds: cannot write %s\n", (dir / name).c_str());
      return 1;
    }
  }
  return 0;
}
