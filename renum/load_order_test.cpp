/*
 * Builds a model from each case's bytes, has loadOrder rearrange those same bytes, and compares
 * the text and both counts with the case. Model and order must share their bytes, since loadOrder
 * looks for the model's lines in them.
 */
#include "renum/load_order.h"

#include <gtest/gtest.h>

#include "model/load_program.h"

namespace korva {
namespace {

ProgramModel modelOf(const std::string& bytes) {
  return loadProgramBytes(bytes, "PROG.BAS");
}

struct OrderCase {
  const char* name;
  std::string bytes;
  std::string ordered;
  // Kept lines whose number differs from the one at the same rank in sorted order: 20, 10, 30
  // against 10, 20, 30 gives 2.
  long moved;
  long replaced;
};

class LoadOrderTest : public testing::TestWithParam<OrderCase> {};

TEST_P(LoadOrderTest, LinesAsLoadKeepsThem) {
  const OrderCase& c = GetParam();
  LoadOrder order = loadOrder(c.bytes, modelOf(c.bytes));
  ASSERT_TRUE(order.ok);
  EXPECT_EQ(order.bytes, c.ordered);
  EXPECT_EQ(order.moved, c.moved);
  EXPECT_EQ(order.replaced, c.replaced);
}

// In LaterReplacesEarlier the first 10 is dropped, leaving 20, 10 in file order against 10, 20:
// two moved, one replaced.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoadOrderTest,
    testing::Values(
        OrderCase{"InOrder", "10 A\r\n20 B\r\n\x1a", "10 A\r\n20 B\r\n\x1a", 0, 0},
        OrderCase{"OutOfOrder", "20 B\r\n10 A\r\n30 C\r\n\x1a", "10 A\r\n20 B\r\n30 C\r\n\x1a", 2,
                  0},
        OrderCase{"LaterReplacesEarlier", "10 A\r\n20 B\r\n10 C\r\n", "10 C\r\n20 B\r\n", 2, 1},
        OrderCase{"ReplacedInItsPlace", "10 A\r\n20 B\r\n20 C\r\n", "10 A\r\n20 C\r\n", 0, 1},
        OrderCase{"LfLines", "20 B\n10 A\n", "10 A\n20 B\n", 2, 0},
        OrderCase{"LastLineWithoutEndMovesUp", "20 B\r\n10 A", "10 A\r\n20 B\r\n", 2, 0},
        OrderCase{"BlankLineMovesWithTheLineBefore", "20 B\r\n\r\n10 A\r\n", "10 A\r\n20 B\r\n\r\n",
                  2, 0},
        OrderCase{"LastLineWithoutEndStaysLast", "20 B\r\n10 A\r\n30 C", "10 A\r\n20 B\r\n30 C", 2,
                  0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korva
