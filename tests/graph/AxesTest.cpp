// One axis: graduation steps, clock-time axes, labels, world to pixel.

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <stdexcept>

#include "graph/Graphker.h"
#include "platform/Locale.h"

namespace {

Tmonde axe(double mini, double maxi, bool grandAxe, const char* unite = "")
{
    Tmonde m;
    m.mini = mini;
    m.maxi = maxi;
    m.grandAxe = grandAxe;
    m.unite = unite;
    return m;
}

}  // namespace

TEST(TmondeSetDelta, StepAndFirstGraduation)
{
    const struct {
        double mini, maxi;
        bool grandAxe;
        double deltaAxe, pointDebut;
    } cases[] = {
        {0, 1, true, 0.2, 0},
        {0, 1, false, 0.5, 0},
        {0, 10, true, 2, 0},
        {0, 10, false, 5, 0},
        {0, 9.99, true, 1, 0},
        {0, 9.99, false, 2, 0},
        {380, 780, true, 50, 400},
        {380, 780, false, 100, 400},
        {0, 5, false, 2, 0},  // exactly five intervals of 1 is not below the limit: the larger step
        {381, 781, true, 50, 400},
        {-0.3, 1.7, false, 0.5, 0},  // Ceil(-0.6) = 0
        {-0.3, 1.1, true, 0.2, -0.2},
        {0, 0.0004, false, 0.0001, 0},
        {-2500, 2500, true, 1000, -2000},
        // An empty or reversed range is stepped as the unit range above mini.
        {5, 5, false, 0.5, 5},
        {5, 3, true, 0.2, 5},
    };
    for (const auto& c : cases) {
        Tmonde m = axe(c.mini, c.maxi, c.grandAxe);
        m.setDelta();
        EXPECT_DOUBLE_EQ(m.deltaAxe, c.deltaAxe) << c.mini << ".." << c.maxi << " grand " << c.grandAxe;
        EXPECT_DOUBLE_EQ(m.pointDebut, c.pointDebut) << c.mini << ".." << c.maxi << " grand " << c.grandAxe;
        EXPECT_FALSE(std::signbit(m.pointDebut) && m.pointDebut == 0) << "a first graduation of -0";
    }
}

TEST(TmondeSetDeltaDateTime, ClockAxesAboveTwoMinutesOfSeconds)
{
    const struct {
        const char* unite;
        double mini, maxi;
        bool isDate;
        double deltaAxe, pointDebut, arrondi;
    } cases[] = {
        {"s", 0, 120, false, 50, 0, 0},  // the plain step stays
        {"s", 0, 120.5, true, 30, 0, 1},
        {"s", 0, 121, true, 30, 0, 1},
        {"s", 50, 600, true, 100, 0, 1},  // clock graduations start at zero whatever mini is
        {"s", 0, 900, true, 150, 0, 1},
        {"s", 0, 901, true, 180, 0, 10},
        {"s", 0, 1800, true, 300, 0, 10},
        {"s", 0, 3601, true, 900, 0, 60},
        {"s", 0, 7200, true, 1800, 0, 60},
        {"min", 0, 600, false, 200, 0, 0},
    };
    for (const auto& c : cases) {
        Tmonde m = axe(c.mini, c.maxi, false, c.unite);
        m.setDelta();
        m.setDeltaDateTime();
        EXPECT_EQ(m.isDate, c.isDate) << c.unite << " " << c.maxi;
        EXPECT_DOUBLE_EQ(m.deltaAxe, c.deltaAxe) << c.unite << " " << c.maxi;
        EXPECT_DOUBLE_EQ(m.pointDebut, c.pointDebut) << c.unite << " " << c.maxi;
        if (c.isDate) {
            EXPECT_DOUBLE_EQ(m.arrondi, c.arrondi) << c.maxi;
            EXPECT_EQ(m.formatDuree, "hh:mm:ss");
        }
    }
}

TEST(TmondeFormatAxe, NumbersAndClockTimes)
{
    const struct {
        bool isDate;
        double arrondi;
        double x;
        char decimal, time;
        const char* label;
    } cases[] = {
        {false, 0, 1000, '.', ':', "1E3"},
        {false, 0, 1234, '.', ':', "1.23E3"},
        {false, 0, 0.25, '.', ':', "0.25"},
        {false, 0, 0.25, ',', ':', "0,25"},
        {false, 0, 999.4, '.', ':', "999"},
        {false, 0, 999.6, '.', ':', "1E3"},
        {false, 0, 0.00005, '.', ':', "5E-5"},
        {false, 0, 0, '.', ':', "0"},
        {false, 0, -0.6, ',', ':', "-0,6"},
        {true, 1, 90, '.', ':', "00:01:30"},
        {true, 60, 89, '.', ':', "00:01:00"},
        {true, 10, 95, '.', ':', "00:01:40"},  // 9.5 steps round to the even 10
        {true, 10, 85, '.', ':', "00:01:20"},  // 8.5 steps round to the even 8
        {true, 60, 7200, '.', ':', "02:00:00"},
        {true, 1, 86400 + 61, '.', ':', "00:01:01"},  // past 24 hours the clock starts again
        {true, 1, 90, ',', '.', "00.01.30"},
        {true, 1, 90, ',', 'h', "00h01h30"},
    };
    for (const auto& c : cases) {
        platform::LocaleSettings s = platform::Locale::current();
        s.decimalSeparator = c.decimal;
        s.timeSeparator = c.time;
        platform::ScopedLocale locale(s);
        Tmonde m;
        m.isDate = c.isDate;
        m.arrondi = c.arrondi;
        m.formatDuree = "hh:mm:ss";
        EXPECT_EQ(m.FormatAxe(c.x), c.label) << c.x << " arrondi " << c.arrondi;
    }
}

TEST(TmondeAffecteEntier, NearestPixelHalvesToEven)
{
    const struct {
        double a, b, r;
        std::int32_t i;
    } cases[] = {
        {2, 10, 0, 10},
        {1, 0, 2.5, 2},
        {1, 0, 3.5, 4},
        {1, 0, -2.5, -2},
        {-100, 250, 0.5, 200},
        {1e30, -5, PasDeMesure, -1},  // the no-value marker is never a pixel, whatever the map
        {0, 0, PasDeMesure, -1},
    };
    for (const auto& c : cases) {
        Tmonde m;
        m.a = c.a;
        m.b = c.b;
        std::int32_t i = 12345;
        m.affecteEntier(c.r, i);
        EXPECT_EQ(i, c.i) << c.a << " " << c.b << " " << c.r;
    }
}

TEST(TmondeAffecteEntier, UnrepresentablePixelRaises)
{
    Tmonde m;
    for (double r : {1e10, -1e10, std::numeric_limits<double>::infinity(), std::nan("")}) {
        std::int32_t i = 7;
        EXPECT_THROW(m.affecteEntier(r, i), std::range_error) << r;
    }
}
