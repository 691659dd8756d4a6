/*
 * Checks which spellings of a start address are accepted and their values.
 */
#include "faces/cli/tokenise_command.h"

#include <gtest/gtest.h>

namespace korva {
namespace {

TEST(TokeniseCommand, ReadsTheStartAddressInHexadecimal) {
  EXPECT_EQ(parseStartAddress("126E"), 0x126Eu);
  EXPECT_EQ(parseStartAddress("13ad"), 0x13ADu);
  EXPECT_EQ(parseStartAddress("0x12BB"), 0x12BBu);
  EXPECT_EQ(parseStartAddress("C88h"), 0xC88u);
  EXPECT_EQ(parseStartAddress("0"), 0u);
  // "h" loses its only letter and leaves nothing; "12345" and " 126E" are too long with five
  // characters.
  for (const char* bad : {"", "0x", "h", "12345", "12G4", "-1", " 126E"})
    EXPECT_EQ(parseStartAddress(bad), std::nullopt) << bad;
}

}  // namespace
}  // namespace korva
