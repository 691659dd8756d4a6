#include "faces/cli/processing_clock.h"

#include <gtest/gtest.h>

namespace korva {
namespace {

TEST(ClockText, AcceptsOnlyRealDatesAndTimesInTheFixedShape) {
  struct Case {
    const char* text;
    bool valid;
  };
  const Case cases[] = {
      {"03-07-1986 10:11:12", true},
      {"12-31-1999 23:59:59", true},
      {"01-01-2000 00:00:00", true},
      {"13-01-2000 00:00:00", false},
      {"00-01-2000 00:00:00", false},
      {"01-32-2000 00:00:00", false},
      {"01-01-2000 24:00:00", false},
      {"01-01-2000 00:60:00", false},
      {"1-01-2000 00:00:00", false},
      {"01/01/2000 00:00:00", false},
      {"01-01-2000T00:00:00", false},
      {"01-01-2000 00:00:00 ", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(isClockText(c.text), c.valid) << c.text;
}

TEST(ProcessingClock, OptionBeforeSourceDateEpoch) {
  ClockReading r = processingClock("03-07-1986 10:11:12", std::string("0"));
  EXPECT_EQ(r.date, "03-07-1986");
  EXPECT_EQ(r.time, "10:11:12");
}

TEST(ProcessingClock, SourceDateEpochIsUtc) {
  struct Case {
    const char* epoch;
    const char* date;
    const char* time;
  };
  const Case cases[] = {
      {"0", "01-01-1970", "00:00:00"},
      {"520999872", "07-06-1986", "02:11:12"},
      {"951782400", "02-29-2000", "00:00:00"},
  };
  for (const Case& c : cases) {
    ClockReading r = processingClock("", std::string(c.epoch));
    EXPECT_EQ(r.date, c.date) << c.epoch;
    EXPECT_EQ(r.time, c.time) << c.epoch;
  }
}

TEST(ProcessingClock, RefusesWhatIsNotAClock) {
  EXPECT_THROW(processingClock("1986-03-07 10:11:12", std::nullopt), ClockError);
  for (const char* epoch : {"", "12x", "-5", "99999999999999999999", "1e9"}) {
    EXPECT_THROW(processingClock("", std::string(epoch)), ClockError) << epoch;
  }
}

}  // namespace
}  // namespace korva
