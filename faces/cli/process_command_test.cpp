#include "faces/cli/process_command.h"

#include <gtest/gtest.h>

namespace korva {
namespace {

TEST(XrefPath, ExtensionReplacedInItsCaseOrAppended) {
  struct Case {
    const char* input;
    const char* target;
  };
  const Case cases[] = {
      {"PROG.BAS", "PROG.REF"},
      {"prog.bas", "prog.ref"},
      {"Prog.Bas", "Prog.REF"},
      {"prog.b1", "prog.ref"},
      {"PROG", "PROG.REF"},
      {"dir.d/PROG", "dir.d/PROG.REF"},
      {"dir/.hidden", "dir/.hidden.REF"},
      {"a/b/x.y.bas", "a/b/x.y.ref"},
      {"PROG.", "PROG.REF"},
  };
  for (const Case& c : cases) EXPECT_EQ(xrefPathFor(c.input), c.target) << c.input;
}

TEST(HeaderSourceName, BaseNameCutAfter14) {
  EXPECT_EQ(headerSourceName("PROG.BAS"), "PROG.BAS");
  EXPECT_EQ(headerSourceName("/a/b/PROG.BAS"), "PROG.BAS");
  EXPECT_EQ(headerSourceName("ABCDEFGHIJKLMNOPQ.BAS"), "ABCDEFGHIJKLMN");
}

}  // namespace
}  // namespace korva
