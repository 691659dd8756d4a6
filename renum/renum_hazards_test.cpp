/*
 * Checks the places and wording of hazards for small one- or two-line programs. A case's program
 * text is loaded into a model and handed to `renumHazards` together with a map written by hand, so
 * `renumber` takes no part. What comes back is flattened to "line:column: text" strings and
 * compared as a whole list.
 */
#include "renum/renum_hazards.h"

#include <gtest/gtest.h>

#include "model/load_program.h"

namespace korva {
namespace {

// An empty `told` means the program must give no hazard.
struct HazardCase {
  const char* name;
  std::string program;
  // Old to new, ascending, as `renumHazards` requires; a line left out of the map counts as not
  // renumbered.
  std::vector<std::pair<long, long>> numbers;
  std::vector<std::string> told;  // "line:column: text"
};

class RenumHazardsTest : public testing::TestWithParam<HazardCase> {};

TEST_P(RenumHazardsTest, EachWithItsPlace) {
  const HazardCase& c = GetParam();
  std::vector<std::string> told;
  for (const RenumHazard& h : renumHazards(loadProgramBytes(c.program, "P.BAS"), c.numbers)) {
    // The column is that of the number itself: in `10 CHAIN "NEXT",20` the 20 starts at column 17,
    // giving "1:17: ".
    told.push_back(std::to_string(h.place.fileLine) + ":" + std::to_string(h.place.column) + ": " +
                   h.text);
  }
  // Comparing whole lists also catches extra hazards and a wrong order.
  EXPECT_EQ(told, c.told);
}

// In `10 KEY 2,"GOTO 20"` the place is column 16, the digits inside the string and not its opening
// quote. The cases with an empty list guard against false alarms: a number compared with ERR or X
// beside an ERL test, a map entry 20 to 20, a target 500 that is not in the map, and a 20 in prose
// that follows no command.
INSTANTIATE_TEST_SUITE_P(
    Cases, RenumHazardsTest,
    testing::Values(
        HazardCase{"Chain",
                   "10 CHAIN \"NEXT\",20\r\n20 END\r\n",
                   {{10, 100}, {20, 110}},
                   {"1:17: CHAIN line 20 is not renumbered (now 110)"}},
        HazardCase{"ChainMerge",
                   "10 CHAIN MERGE S$,20,ALL\r\n20 END\r\n",
                   {{10, 100}, {20, 110}},
                   {"1:19: CHAIN MERGE line 20 is not renumbered (now 110)"}},
        HazardCase{"KeyDefinition",
                   "10 KEY 2,\"GOTO 20\"+CHR$(13)\r\n20 END\r\n",
                   {{10, 100}, {20, 110}},
                   {"1:16: line 20 inside a string is not renumbered (now 110)"}},
        HazardCase{"CommandInAStringInAnyCase",
                   "10 A$=\"run 20\":B$=\"gosub 10\"\r\n20 END\r\n",
                   {{10, 100}, {20, 110}},
                   {"1:12: line 20 inside a string is not renumbered (now 110)",
                    "1:26: line 10 inside a string is not renumbered (now 100)"}},
        HazardCase{"NumberBeforeErl",
                   "10 IF 20 = ERL THEN PRINT\r\n20 END\r\n",
                   {{10, 100}, {20, 110}},
                   {"1:7: the number 20 in an ERL expression is not renumbered (line 20 is now "
                    "110)"}},
        HazardCase{"NumbersComparedWithOthersBesideErl",
                   "10 IF ERR = 20 AND X = 10 AND ERL = 20 THEN PRINT\r\n20 END\r\n",
                   {{10, 100}, {20, 110}},
                   {}},
        HazardCase{"ErlComparedWithALineIsRenumbered",
                   "10 IF ERL = 20 THEN PRINT\r\n20 END\r\n",
                   {{10, 100}, {20, 110}},
                   {}},
        HazardCase{"ALineThatKeepsItsNumber",
                   "10 CHAIN \"NEXT\",20:KEY 1,\"GOTO 20\"\r\n20 END\r\n",
                   {{20, 20}},
                   {}},
        HazardCase{"ALineNotRenumberedAtAll",
                   "10 KEY 1,\"GOTO 500\"\r\n20 END\r\n",
                   {{10, 100}, {20, 110}},
                   {}},
        HazardCase{"TextWithoutLineNumbers",
                   "10 PRINT \"GO TO THE DOOR 20 TIMES\"\r\n20 END\r\n",
                   {{10, 100}, {20, 110}},
                   {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korva
