/*
 * Checks FileSet against real files, links and missing names in a scratch directory, with a table
 * of paths and the label each should find.
 */
#include "faces/cli/same_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace korva {
namespace {

namespace fs = std::filesystem;

// The process number in the name keeps test runs going on at the same time out of each other's
// directory. The destructor removes the whole tree.
struct Scratch {
  fs::path dir = fs::temp_directory_path() / ("korva_same_" + std::to_string(::getpid()));
  Scratch() {
    fs::create_directories(dir / "sub");
    std::ofstream(dir / "A.BAS") << "10 END\r\n";
    fs::create_hard_link(dir / "A.BAS", dir / "sub/LINK.BAS");
    fs::create_symlink(dir / "A.BAS", dir / "SYM.BAS");
    fs::create_directory_symlink(dir / "sub", dir / "SUBLINK");
    fs::create_symlink(dir / "NEW.REF", dir / "DANGLING.REF");
  }
  ~Scratch() { fs::remove_all(dir); }
  std::string operator()(const std::string& name) const { return (dir / name).string(); }
};

TEST(FileSet, FindsTheSameFileUnderAnyName) {
  Scratch at;
  FileSet set;
  // This file exists and can be matched by device and inode; the next two do not, so only their
  // resolved paths can match.
  set.add(at("A.BAS"), "first");
  set.add(at("NEW.REF"), "missing");
  set.add(at("sub/MISSING.REF"), "missing in sub");
  set.add("-", "standard input");
  struct Case {
    std::string path;
    const char* label;  // nullptr: not found
  };
  const Case cases[] = {
      {at("A.BAS"), "first"},
      {at("sub/../A.BAS"), "first"},
      {at("sub/LINK.BAS"), "first"},  // a hard link: the same inode
      {at("SYM.BAS"), "first"},
      {at("NEW.REF"), "missing"},
      {at("sub/../NEW.REF"), "missing"},
      {at("SUBLINK/MISSING.REF"), "missing in sub"},  // through a linked directory
      {at("SUBLINK/../MISSING.REF"), nullptr},        // the parent of sub is dir
      {at("sub/./../sub/MISSING.REF"), "missing in sub"},
      {at("DANGLING.REF"), nullptr},  // a rename replaces the link, not the file it names
      {at("OTHER.REF"), nullptr},
      {at("a.bas"), nullptr},
      {"-", nullptr},
  };
  // The message after << is evaluated only when the expectation fails, so found is dereferenced
  // only when it holds a label. In the other branch value_or turns a miss into an ordinary
  // mismatch.
  for (const Case& c : cases) {
    auto found = set.find(c.path);
    if (c.label == nullptr) {
      EXPECT_FALSE(found) << c.path << " found as " << *found;
    } else {
      EXPECT_EQ(found.value_or("(none)"), c.label) << c.path;
    }
  }
}

}  // namespace
}  // namespace korva
