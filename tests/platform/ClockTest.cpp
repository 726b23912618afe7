#include "platform/Clock.h"

#include <gtest/gtest.h>
#include <vector>

using platform::VirtualClock;

TEST(VirtualClock, SleepRunsScheduledActionsInTimeOrderAtTheirTime)
{
    VirtualClock clock;
    std::vector<std::pair<int, std::int64_t>> ran;
    clock.schedule(300, [&] { ran.push_back({3, clock.elapsedMs()}); });
    clock.schedule(100, [&] { ran.push_back({1, clock.elapsedMs()}); });
    clock.schedule(100, [&] { ran.push_back({2, clock.elapsedMs()}); });  // same time: order kept
    clock.sleep(250);
    ASSERT_EQ(ran.size(), 2u);
    EXPECT_EQ(ran[0], std::make_pair(1, std::int64_t{100}));
    EXPECT_EQ(ran[1], std::make_pair(2, std::int64_t{100}));
    EXPECT_EQ(clock.elapsedMs(), 250);
    clock.sleep(100);
    ASSERT_EQ(ran.size(), 3u);
    EXPECT_EQ(ran[2].second, 300);
    EXPECT_EQ(clock.sleptMs(), 350);
}

TEST(VirtualClock, ActionsScheduledByActionsRunInTheSameSleepWhenDue)
{
    VirtualClock clock;
    int runs = 0;
    clock.schedule(10, [&] {
        ++runs;
        clock.schedule(clock.elapsedMs() + 10, [&] { ++runs; });
        clock.schedule(clock.elapsedMs() + 1000, [&] { ++runs; });
    });
    clock.sleep(100);
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(clock.pending(), 1u);
}

TEST(VirtualClock, TicksAreFiftyFiveMilliseconds)
{
    VirtualClock clock;
    clock.sleep(54);
    EXPECT_EQ(clock.ticks(), 0);
    clock.sleep(1);
    EXPECT_EQ(clock.ticks(), 1);
    clock.sleep(990);
    EXPECT_EQ(clock.ticks(), 19);
}

TEST(VirtualClock, TimeOfDayWrapsAtMidnight)
{
    VirtualClock clock(23.0 / 24.0);
    clock.sleep(2 * 3600 * 1000);
    EXPECT_NEAR(clock.timeOfDay(), 1.0 / 24.0, 1e-9);
}

TEST(RealClock, TimeOfDayRunsOnProgramTimeUnderATimeScale)
{
    // One second of program time is a millisecond of wall time here: the wall clock alone would
    // move the time of day by a millisecond, the program's clock moves it by the second slept.
    platform::RealClock clock;
    clock.setTimeScale(0.001);
    const std::int64_t avant = clock.elapsedMs();
    const double debut = clock.timeOfDay();
    clock.sleep(1000);
    const double fin = clock.timeOfDay();
    const std::int64_t apres = clock.elapsedMs();
    double jours = fin - debut;
    if (jours < 0) jours += 1;
    const double ms = jours * 86400000.0;
    EXPECT_GE(ms, 999.0);
    EXPECT_LE(ms, static_cast<double>(apres - avant) + 1.0);
}

TEST(RealClock, TheWallTimeOfDayStaysTheWallClocksUnderATimeScale)
{
    // A minute of program time in six milliseconds: the wall time of day and the wall stamps move
    // by those milliseconds, not by the minute.
    platform::RealClock clock;
    clock.setTimeScale(0.0001);
    const double debut = clock.wallTimeOfDay();
    const std::int64_t debutMs = clock.wallElapsedMs();
    clock.sleep(60000);
    double jours = clock.wallTimeOfDay() - debut;
    if (jours < 0) jours += 1;
    EXPECT_GE(jours * 86400000.0, 5.0);
    EXPECT_LT(jours * 86400000.0, 30000.0);
    EXPECT_GE(clock.wallElapsedMs() - debutMs, 5);
    EXPECT_LT(clock.wallElapsedMs() - debutMs, 30000);
    EXPECT_GE(clock.elapsedMs(), 60000);
}
