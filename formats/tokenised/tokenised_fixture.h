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

// The cipher of the protected save in its saving direction, written from
// the published description of the format: add the 11-count after the
// keys, take the 13-count before them.
inline std::string protect(const std::string& tokenised) {
  static const unsigned char key13[] = {0x9A, 0xF7, 0x19, 0x83, 0x24, 0x63, 0x43,
                                        0x83, 0x75, 0xCD, 0x8D, 0x84, 0xA9};
  static const unsigned char key11[] = {0x7C, 0x88, 0x59, 0x74, 0xE0, 0x97,
                                        0x26, 0x77, 0xC4, 0x1D, 0x1E};
  std::string out = "\xFE";
  for (size_t i = 1; i < tokenised.size(); ++i) {
    const size_t n = i - 1;
    const int c13 = 13 - static_cast<int>(n % 13);
    const int c11 = 11 - static_cast<int>(n % 11);
    unsigned char b = static_cast<unsigned char>(tokenised[i]) - c13;
    b ^= key13[c13 - 1] ^ key11[c11 - 1];
    out += static_cast<char>(static_cast<unsigned char>(b + c11));
  }
  return out;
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
