/*
 * Pins down how program names are written for Vim and for Emacs, and which are refused. One table
 * gives both spellings side by side; the second test covers the refusals.
 */
#include "export/tag_file_name.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace korva {
namespace {

TEST(TagFileName, VimExpansionGivesTheNameBack) {
  struct Case {
    const char* name;
    const char* vim;
    const char* etags;
  };
  // Only a leading tilde gains "./"; the one inside dir/~x stays. The last name holds a single
  // backslash and nothing Vim expands, so it passes unchanged.
  const Case cases[] = {
      {"GAME.BAS", "GAME.BAS", "GAME.BAS"},
      {"$HOME.BAS", "[$]HOME.BAS", "$HOME.BAS"},
      {"B[1].BAS", "B[[]1].BAS", "B[1].BAS"},
      {"~root.BAS", "./~root.BAS", "./~root.BAS"},
      {"dir/~x/A.BAS", "dir/~x/A.BAS", "dir/~x/A.BAS"},
      {"A*?.BAS", "A*?.BAS", "A*?.BAS"},
      {"C{a,b}'Q'.BAS", "C{a,b}'Q'.BAS", "C{a,b}'Q'.BAS"},
      {"BS\\X.BAS", "BS\\X.BAS", "BS\\X.BAS"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(vimTagFileName(c.name), c.vim) << c.name;
    EXPECT_EQ(etagsFileName(c.name), c.etags) << c.name;
  }
}

TEST(TagFileName, NamesThatCannotBeKeptAreRefusedNamingTheProgram) {
  for (const char* name : {"G`id`.BAS", "A\tB.BAS", "A\nB.BAS"}) {
    EXPECT_THROW(vimTagFileName(name), std::invalid_argument) << name;
    EXPECT_THROW(etagsFileName(name), std::invalid_argument) << name;
  }
  // These mix a backslash or a brace with something Vim expands. Only the Vim form refuses them;
  // the Emacs form must still accept each.
  for (const char* name : {"A\\$B.BAS", "A*\\x.BAS", "A{$(id),b}.BAS", "C{[1]}.BAS"}) {
    try {
      vimTagFileName(name);
      ADD_FAILURE() << name << " accepted";
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(std::string("'") + name + "'"), std::string::npos);
    }
    EXPECT_NO_THROW(etagsFileName(name)) << name;
  }
}

}  // namespace
}  // namespace korva
