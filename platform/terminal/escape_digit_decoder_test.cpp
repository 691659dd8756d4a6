/*
 * Replays timed key presses through an EscapeDigitDecoder and compares the keys that come out with
 * those expected. Each table case uses a fresh decoder, gathers what feed gives out, and may then
 * ask expire once for an Esc still held. A separate test follows a held Esc through its countdown
 * and a reset. Times are plain numbers passed in, so no test has to sleep.
 */
#include "platform/terminal/escape_digit_decoder.h"

#include <gtest/gtest.h>

#include <vector>

namespace korva {
namespace {

struct Input {
  Key key;
  long atMs;
};

struct DecoderCase {
  const char* name;
  std::vector<Input> inputs;
  long expireAtMs;  // then expire is asked at this time (-1: not asked)
  std::vector<Key> delivered;
};

class EscapeDigitTable : public ::testing::TestWithParam<DecoderCase> {};

TEST_P(EscapeDigitTable, DeliversTheKeysMeant) {
  const DecoderCase& c = GetParam();
  EscapeDigitDecoder d;
  std::vector<Key> got;
  for (const Input& in : c.inputs) {
    DecodedKeys out = d.feed(in.key, in.atMs);
    for (int i = 0; i < out.count; ++i) got.push_back(out.keys[static_cast<size_t>(i)]);
  }
  // Asked after the last feed, so a key given out here must stand last in delivered.
  if (c.expireAtMs >= 0) {
    Key k = d.expire(c.expireAtMs);
    if (k != kNoKey) got.push_back(k);
  }
  EXPECT_EQ(got, c.delivered);
}

constexpr long kHold = EscapeDigitDecoder::kHoldMs;

// Two cases pin the edge of the hold: at kHold - 1 the Esc is still kept back, at kHold it comes
// out. With Esc, Esc, 1 the second Esc releases the first and is held in its place, so the 1 turns
// into F1.
INSTANTIATE_TEST_SUITE_P(
    Keys, EscapeDigitTable,
    ::testing::Values(
        DecoderCase{"PlainKeysPass", {{'A', 0}, {'1', 1}}, -1, {'A', '1'}},
        DecoderCase{"EscOneIsF1", {{kEscape, 0}, {'1', 300}}, -1, {functionKey(1)}},
        DecoderCase{"EscNineIsF9", {{kEscape, 0}, {'9', 10}}, -1, {functionKey(9)}},
        DecoderCase{"EscZeroIsF10", {{kEscape, 0}, {'0', 10}}, -1, {kF10}},
        DecoderCase{"EscThenLetterIsBoth", {{kEscape, 0}, {'x', 10}}, -1, {kEscape, 'x'}},
        DecoderCase{"EscThenFunctionKeyIsBoth",
                    {{kEscape, 0}, {functionKey(2), 10}},
                    -1,
                    {kEscape, functionKey(2)}},
        DecoderCase{"EscEscOneIsEscThenF1",
                    {{kEscape, 0}, {kEscape, 10}, {'1', 20}},
                    -1,
                    {kEscape, functionKey(1)}},
        DecoderCase{
            "DigitAfterF1IsADigit", {{kEscape, 0}, {'1', 5}, {'1', 6}}, -1, {functionKey(1), '1'}},
        DecoderCase{"HeldEscWaitsWithinTheHold", {{kEscape, 0}}, kHold - 1, {}},
        DecoderCase{"LoneEscIsDeliveredAfterTheHold", {{kEscape, 0}}, kHold, {kEscape}},
        DecoderCase{"NothingHeldNothingExpires", {{'A', 0}}, kHold * 10, {'A'}}),
    [](const ::testing::TestParamInfo<DecoderCase>& info) { return std::string(info.param.name); });

TEST(EscapeDigitDecoder, TellsHowLongAHeldEscWaits) {
  EscapeDigitDecoder d;
  EXPECT_EQ(d.msUntilDue(0), -1);
  d.feed(kEscape, 1000);
  EXPECT_TRUE(d.holding());
  EXPECT_EQ(d.msUntilDue(1000 + 200), kHold - 200);
  // Past the due time the answer stays at 0; a negative one would be mistaken for the -1 that
  // means nothing is held.
  EXPECT_EQ(d.msUntilDue(1000 + kHold + 50), 0);
  d.reset();
  EXPECT_FALSE(d.holding());
  EXPECT_EQ(d.expire(1000 + kHold), kNoKey);
}

}  // namespace
}  // namespace korva
