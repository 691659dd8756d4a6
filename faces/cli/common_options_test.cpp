#include "faces/cli/common_options.h"

#include <gtest/gtest.h>

namespace korva {
namespace {

// --charset decides; without it, UTF-8 only for standard output on a
// terminal whose locale is UTF-8 (a file keeps the PC's bytes).
TEST(PaperInUtf8, CharsetElseTheTerminal) {
  struct Case {
    const char* charset;
    const char* output;
    bool utf8Terminal;
    bool utf8;
  };
  const Case cases[] = {
      {"", "", true, true},
      {"", "-", true, true},
      {"", "", false, false},
      {"", "OUT.LST", true, false},
      {"utf-8", "OUT.LST", false, true},
      {"pc", "", true, false},
      {"utf-8", "", false, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(paperInUtf8(c.charset, c.output, c.utf8Terminal), c.utf8)
        << c.charset << " " << c.output << " " << c.utf8Terminal;
  }
}

}  // namespace
}  // namespace korva
