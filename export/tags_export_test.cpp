/*
 * Compares the tags file with exact text, header included, and checks the escaping of tag names
 * and the refusal of program names. The models come from the helpers in test_model.h.
 */
#include "export/tags_export.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "export/test_model.h"

namespace korva {
namespace {

using testing::addName;
using testing::modelOf;
using testing::withDefinitions;

TEST(TagsExport, HeaderThenEntriesSortedByNameWithKindAndLine) {
  const std::string expected =
      "!_TAG_FILE_FORMAT\t2\t/extended format; --format=1 will not append ;\" to lines/\n"
      "!_TAG_FILE_SORTED\t1\t/0=unsorted, 1=sorted, 2=foldcase/\n"
      "!_TAG_FILE_ENCODING\tutf-8\t//\n"
      "!_TAG_KIND_DESCRIPTION!BASIC\ta,array\t/arrays at their DIM/\n"
      "!_TAG_KIND_DESCRIPTION!BASIC\tf,function\t/DEF FN functions/\n"
      "!_TAG_KIND_DESCRIPTION!BASIC\tl,label\t/statement numbers/\n"
      "!_TAG_PROGRAM_NAME\tkorvatex\t//\n"
      "10\tA.BAS\t1;\"\tl\tline:1\n"
      "10\tB.BAS\t1;\"\tl\tline:1\n"
      "20\tA.BAS\t2;\"\tl\tline:2\n"
      "20\tB.BAS\t2;\"\tl\tline:2\n"
      "30\tA.BAS\t3;\"\tl\tline:3\n"
      "30\tB.BAS\t3;\"\tl\tline:3\n"
      "40\tA.BAS\t5;\"\tl\tline:5\n"
      "40\tB.BAS\t5;\"\tl\tline:5\n"
      "A\tA.BAS\t1;\"\ta\tline:1\n"
      "A\tB.BAS\t1;\"\ta\tline:1\n"
      "B\tA.BAS\t1;\"\ta\tline:1\n"
      "B\tB.BAS\t1;\"\ta\tline:1\n"
      "FNA\tA.BAS\t2;\"\tf\tline:2\n"
      "FNA\tB.BAS\t2;\"\tf\tline:2\n";
  EXPECT_EQ(tagsExport({withDefinitions("B.BAS"), withDefinitions("A.BAS")}), expected);
}

TEST(TagsExport, NamesAreEscapedAndHighBytesAreUnicode) {
  EXPECT_EQ(tagsEscapedName("A\\B"), "A\\\\B");
  EXPECT_EQ(tagsEscapedName("A\tB"), "A\\tB");
  EXPECT_EQ(tagsEscapedName(std::string("A\x01\x7F", 3)), "A\\x01\\x7F");
  ProgramModel m = modelOf({"10 DIM \x81(2)"});
  // The use is marked as declared by hand, since only a declared use of an array is tagged.
  addName(m, "\x81()", NameCategory::Variable, 2, "\x81", {1}).uses[0].declared = true;
  // The leading line end pins the match to the start of a line, and byte 0x81 must come out as ü.
  EXPECT_NE(tagsExport({m}).find("\nü\tPROG.BAS\t1;\"\ta\tline:1\n"), std::string::npos);
}

TEST(TagsExport, AProgramNameATagLineCannotHoldIsRefused) {
  for (const char* name : {"A\tB.BAS", "A\nB.BAS"}) {
    EXPECT_THROW(tagsExport({modelOf({"10 END"}, name)}), std::invalid_argument) << name;
  }
}

}  // namespace
}  // namespace korva
