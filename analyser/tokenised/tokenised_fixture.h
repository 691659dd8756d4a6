// Test support: small tokenised programs built from line bodies.
#pragma once

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace korva::fixture {

struct Line {
  unsigned number;
  std::string body;  // tokenised bytes without the ending 00
};

inline void appendWord(std::string& out, unsigned word) {
  out += static_cast<char>(word & 0xFF);
  out += static_cast<char>((word >> 8) & 0xFF);
}

// FFh, the lines with links as the interpreter writes them (memory
// addresses from `base`), the 00 00 end marker and a 1Ah.
inline std::string program(const std::vector<Line>& lines, unsigned base = 0x126D) {
  std::string out = "\xFF";
  for (const Line& line : lines) {
    const size_t next = out.size() + 4 + line.body.size() + 1;
    appendWord(out, static_cast<unsigned>(base + next));
    appendWord(out, line.number);
    out += line.body;
    out += '\0';
  }
  return out + std::string("\0\0\x1A", 3);
}

// The interpreter's model files beside the checkout; KORVA_MODELS_DIR
// names another place (a worktree sits one level deeper).
inline std::string modelsDir() {
  if (const char* dir = std::getenv("KORVA_MODELS_DIR")) return dir;
  return KORVA_SOURCE_DIR "/../shared/gwbasic-models";
}

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace korva::fixture
