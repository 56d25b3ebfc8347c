// The clock routines: differences of clock times with borrows and midnight, pauses and their
// refusals.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>

#include "support/timing.h"
#include "winlib/winlib.h"

namespace {

using testsupport::within_one_of_three;

struct Time {
  int h, m, s, c;
};

TEST(Clock, ElaptimeBorrowsFromTheSmallestUnitUp) {
  struct Case {
    Time from, to, diff;
    double seconds;
  };
  // In the first case the hundredths give 10 - 90 + 100 = 20 and borrow a second; seconds and
  // minutes then give 0 - 59 - 1 + 60 = 0, and hours 0 - 23 - 1 + 24 = 0. Equal times count as no
  // time at all, not as a full day.
  const Case cases[] = {
      {{23, 59, 59, 90}, {0, 0, 0, 10}, {0, 0, 0, 20}, 0.2},  // across midnight
      {{12, 30, 15, 40}, {12, 30, 15, 40}, {0, 0, 0, 0}, 0.0},
      {{10, 0, 0, 0}, {11, 2, 3, 4}, {1, 2, 3, 4}, 3723.04},
      {{10, 59, 59, 99}, {11, 0, 0, 0}, {0, 0, 0, 1}, 0.01},
      {{10, 20, 30, 50}, {10, 20, 30, 49}, {23, 59, 59, 99}, 86399.99},  // earlier: the next day
      {{22, 0, 0, 0}, {1, 30, 0, 0}, {3, 30, 0, 0}, 12600.0},
  };
  for (const Case& c : cases) {
    // No expected unit is negative, so one that elaptime leaves unwritten fails its comparison.
    Time d{-1, -1, -1, -1};
    double seconds = elaptime(c.from.h, c.from.m, c.from.s, c.from.c, c.to.h, c.to.m, c.to.s, c.to.c, &d.h, &d.m,
                              &d.s, &d.c);
    SCOPED_TRACE(testing::Message() << c.from.h << ":" << c.from.m << ":" << c.from.s << "." << c.from.c);
    EXPECT_EQ(d.h, c.diff.h);
    EXPECT_EQ(d.m, c.diff.m);
    EXPECT_EQ(d.s, c.diff.s);
    EXPECT_EQ(d.c, c.diff.c);
    EXPECT_NEAR(seconds, c.seconds, 1e-9);
  }
}

TEST(Clock, SyspauseRefusesArgumentsInOrderWithoutWaiting) {
  struct Case {
    Time t;
    int result;
  };
  const Case cases[] = {
      {{24, 0, 0, 0}, -1}, {{-1, 60, 60, 100}, -1}, {{0, 60, 0, 0}, -2}, {{0, -1, 60, 0}, -2},
      {{0, 0, 60, 0}, -3}, {{0, 0, 0, 100}, -4},    {{0, 0, 0, -1}, -4},
  };
  for (const Case& c : cases) EXPECT_EQ(syspause(c.t.h, c.t.m, c.t.s, c.t.c), c.result) << c.t.h << c.t.m << c.t.s;
  // They return at once: one of three rounds, timed, takes less than 100 ms (a round that the
  // machine held up longer proves nothing; one that waited a refused time would take 600 ms).
  EXPECT_TRUE(within_one_of_three(std::chrono::milliseconds(100), [&] {
    for (const Case& c : cases) syspause(c.t.h, c.t.m, c.t.s, c.t.c);
  }));
}

TEST(Clock, SyspauseWaitsAtLeastTheTimeAndSleeps) {
  int h0, m0, s0, c0;
  sysitime(&h0, &m0, &s0, &c0);
  std::clock_t cpu0 = std::clock();
  EXPECT_EQ(syspause(0, 0, 0, 30), 0);
  double cpu_ms = 1000.0 * static_cast<double>(std::clock() - cpu0) / CLOCKS_PER_SEC;
  int h, m, s, c, dh, dm, ds, dc;
  sysitime(&h, &m, &s, &c);
  EXPECT_GE(elaptime(h0, m0, s0, c0, h, m, s, c, &dh, &dm, &ds, &dc), 0.30);
  EXPECT_LT(cpu_ms, 100.0);  // no busy wait
  // And not much longer: one of three pauses, timed, ends within a second.
  EXPECT_TRUE(within_one_of_three(std::chrono::seconds(1), [] { syspause(0, 0, 0, 30); }));

  auto t0 = std::chrono::steady_clock::now();
  EXPECT_EQ(syspause(0, 0, 0, 5), 0);
  EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(40));
}

TEST(Clock, SysitimeReadsTheLocalClock) {
  auto minute_of_day = [] {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local.tm_hour * 60 + local.tm_min;
  };
  int before = minute_of_day();
  int h, m, s, c;
  sysitime(&h, &m, &s, &c);
  int after = minute_of_day();
  // The minute may turn between the readings, so either one is accepted. Testing for equality
  // instead of a range also holds at midnight, when 1439 is followed by 0.
  EXPECT_TRUE(h * 60 + m == before || h * 60 + m == after) << h << ":" << m;
  EXPECT_GE(s, 0);
  EXPECT_LE(s, 59);
  EXPECT_GE(c, 0);
  EXPECT_LE(c, 99);
}

}  // namespace
