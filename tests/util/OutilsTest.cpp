#include "util/Outils.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <bit>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "platform/Clock.h"
#include "platform/Locale.h"
#include "util/Texte.h"

using platform::ScopedLocale;

namespace {

// The expected text with "." standing for the locale separator.
std::string avecSeparateur(std::string t, char sep)
{
    for (char& c : t)
        if (c == '.') c = sep;
    return t;
}

struct CasFormat {
    double value;
    int P, D;
    const char* texte;
};

const char separateurs[] = {'.', ','};

}  // namespace

TEST(PasDeMesure, IsTheDoubleNearestOneE26)
{
    EXPECT_EQ(std::bit_cast<std::uint64_t>(PasDeMesure), 0x3A88C240C4AECB14u);
}

TEST(FormatGeneral, ExamplesUnderBothSeparators)
{
    const CasFormat cas[] = {
        {0.5, 7, 2, "0.5"},
        {1234.5678, 7, 2, "1234.568"},
        {100, 7, 2, "100"},
        {0.00012345, 7, 2, "0.00012345"},
        {0.00001234, 7, 2, "1.234E-05"},
        {123456789, 7, 2, "1.234568E08"},
        {-2.5, 7, 2, "-2.5"},
        {1e-26, 7, 2, "1E-26"},
        {12345, 4, 1, "1.235E4"},
        {9999.96, 4, 1, "1E4"},
        {0.000012, 4, 1, "1.2E-5"},
        {1234, 4, 1, "1234"},
        {99999.5, 4, 2, "1E05"},
        {-0.000123, 7, 2, "-0.000123"},
        {0.0, 7, 2, "0"},
        {-0.0, 7, 2, "0"},
        {1e-26, 15, 0, "1E-26"},
        {2, 15, 0, "2"},
        {0.1, 15, 0, "0.1"},
        // The kept digits are rounded half up from the 18-digit expansion: 0.125 is an exact
        // tie that a half-even printf would send down, and the double nearest 0.1245
        // (0.12449999999999999955...) reaches the tie at 18 digits.
        {0.125, 2, 2, "0.13"},
        {0.1245, 3, 2, "0.125"},
        // The 18th digit itself is rounded half to even: 2^-26 = 1.490116119384765625E-8 and
        // 3 x 2^-26 = 4.470348358154296875E-8 are exact ties there.
        {1.490116119384765625e-8, 18, 2, "1.49011611938476562E-08"},
        {4.470348358154296875e-8, 18, 2, "4.47034835815429688E-08"},
        {1e300, 7, 2, "1E300"},
        {123456.7, 6, 2, "123457"},
        {1234567, 7, 2, "1234567"},
        {12345670, 7, 2, "1.234567E07"},
    };
    for (char sep : separateurs) {
        ScopedLocale loc(sep);
        for (const auto& c : cas)
            EXPECT_EQ(FormatGeneral(c.value, c.P, c.D), avecSeparateur(c.texte, sep))
                << c.value << " P=" << c.P << " D=" << c.D << " sep=" << sep;
    }
}

TEST(FormatFixe, ExamplesUnderBothSeparators)
{
    const CasFormat cas[] = {
        {0.5, 3, 2, "0.50"},
        {12.345, 3, 2, "12.30"},
        {0.004, 3, 2, "0.00"},
        {0.005, 3, 2, "0.01"},
        {-0.001, 3, 2, "0.00"},
        {1234.5, 3, 2, "1.23E03"},
        {0, 3, 2, "0.00"},
        {-0.5, 5, 3, "-0.500"},
        {0.1245, 4, 3, "0.125"},
        {0.123, 4, 3, "0.123"},
        {7, 5, 3, "7.000"},
        {999.6, 3, 2, "1E03"},  // rounding up carries the integer part past P digits
        {99.96, 3, 2, "100.00"},
        {1500, 4, 0, "1500"},
        {0.05, 4, 0, "0"},
        {0.5, 4, 0, "1"},
    };
    for (char sep : separateurs) {
        ScopedLocale loc(sep);
        for (const auto& c : cas)
            EXPECT_EQ(FormatFixe(c.value, c.P, c.D), avecSeparateur(c.texte, sep))
                << c.value << " P=" << c.P << " D=" << c.D << " sep=" << sep;
    }
}

TEST(StrToReel, AcceptsCommaOrPointOnEitherSystem)
{
    struct Cas {
        const char* texte;
        double valeur;
    };
    const Cas cas[] = {
        {"1,5", 1.5},
        {"1.5", 1.5},
        {" 2,5 ", 2.5},
        {"3e2", 300},
        {"-4.25E-1", -0.425},
        {"+7", 7},
        {".5", 0.5},
        {"5.", 5},
        {"1E-26", PasDeMesure},
        {"1e-400", 0},  // too small for a double: zero, not a failure
        {"1,234.5", PasDeMesure},
        {"1.234,5", PasDeMesure},
        {"1.5.2", PasDeMesure},
        {"", PasDeMesure},
        {"   ", PasDeMesure},
        {"-", PasDeMesure},
        {".", PasDeMesure},
        {"1e", PasDeMesure},
        {"1e+", PasDeMesure},
        {"1e400", PasDeMesure},
        {"abc", PasDeMesure},
        {"12abc", PasDeMesure},
        {"1 000", PasDeMesure},
        {"inf", PasDeMesure},
        {"nan", PasDeMesure},
        {"0x10", PasDeMesure},
        {"\t1", PasDeMesure},
    };
    for (char sep : separateurs) {
        ScopedLocale loc(sep);
        for (const auto& c : cas) EXPECT_EQ(StrToReel(c.texte), c.valeur) << '"' << c.texte << "\" sep=" << sep;
    }
}

TEST(StrToReelLocale, ReadsTheLocaleSeparatorOnly)
{
    {
        ScopedLocale loc(',');
        EXPECT_EQ(StrToReelLocale("0,5", -1), 0.5);
        EXPECT_EQ(StrToReelLocale("0.5", -1), -1);
        EXPECT_EQ(StrToReelLocale("1E-26", -1), PasDeMesure);
    }
    {
        ScopedLocale loc('.');
        EXPECT_EQ(StrToReelLocale("0.5", -1), 0.5);
        EXPECT_EQ(StrToReelLocale("0,5", -1), -1);
        EXPECT_EQ(StrToReelLocale("", 7), 7);
    }
}

TEST(ReelToStrPoint, AlwaysWritesAPoint)
{
    const std::pair<double, const char*> cas[] = {
        {0.1, "0.1"},
        {1234567.8, "1234568"},
        {12345678, "1.234568E07"},
        {-0.000123, "-0.000123"},
        {PasDeMesure, "1E-26"},
    };
    for (char sep : separateurs) {
        ScopedLocale loc(sep);
        for (const auto& [x, texte] : cas) EXPECT_EQ(ReelToStrPoint(x), texte) << x << " sep=" << sep;
    }
}

TEST(ReelToStr4, FourDigitsWithOneExponentDigitInTheMiddleRange)
{
    const std::pair<double, const char*> cas[] = {
        {0.0001, "0.0001"},
        {0.00009, "9E-5"},
        {PasDeMesure, "1E-26"},
        {0, "0"},
        {0.000012, "1.2E-5"},
        {1e-10, "1E-10"},
        {1.5e-11, "1.5E-11"},
        {9.999e9, "9.999E9"},
        {1e10, "1E10"},
        {0.12345, "0.1235"},
        {-1234.5, "-1235"},
    };
    for (char sep : separateurs) {
        ScopedLocale loc(sep);
        for (const auto& [x, texte] : cas) EXPECT_EQ(ReelToStr4(x), avecSeparateur(texte, sep)) << x << " sep=" << sep;
    }
}

TEST(SecondesToHeure, GivesTheTimeOfDayAndRefusesOutOfRange)
{
    EXPECT_DOUBLE_EQ(SecondesToHeure(3725), (1 * 3600 + 2 * 60 + 5) / 86400.0);
    EXPECT_EQ(SecondesToHeure(0), 0.0);
    EXPECT_DOUBLE_EQ(SecondesToHeure(86399), 86399 / 86400.0);
    EXPECT_DOUBLE_EQ(SecondesToHeure(43200), 0.5);
    EXPECT_THROW(SecondesToHeure(86400), std::range_error);
    EXPECT_THROW(SecondesToHeure(-1), std::range_error);
}

class SecondesDepuisTest : public ::testing::Test {
protected:
    void TearDown() override { platform::Clock::setCurrent(nullptr); }
    void demarre(double heure)
    {
        clock_ = std::make_unique<platform::VirtualClock>(heure);
        platform::Clock::setCurrent(clock_.get());
    }
    std::unique_ptr<platform::VirtualClock> clock_;
};

TEST_F(SecondesDepuisTest, CountsWholeSecondsFractionsDropped)
{
    demarre(10.0 / 24.0);
    const double debut = clock_->timeOfDay();
    EXPECT_EQ(SecondesDepuis(debut), 0);
    clock_->advance(999);
    EXPECT_EQ(SecondesDepuis(debut), 0);
    clock_->advance(1);
    EXPECT_EQ(SecondesDepuis(debut), 1);
    clock_->advance(63700);
    EXPECT_EQ(SecondesDepuis(debut), 64);
    clock_->advance(3 * 3600 * 1000);
    EXPECT_EQ(SecondesDepuis(debut), 3 * 3600 + 64);
}

TEST_F(SecondesDepuisTest, ARunGoingPastMidnightKeepsCounting)
{
    demarre((23 * 3600 + 59 * 60 + 50) / 86400.0);
    const double debut = clock_->timeOfDay();
    clock_->advance(20000);
    EXPECT_LT(clock_->timeOfDay(), debut);
    EXPECT_EQ(SecondesDepuis(debut), 20);
    clock_->advance(2 * 3600 * 1000);
    EXPECT_EQ(SecondesDepuis(debut), 2 * 3600 + 20);
}

// --time-scale shortens the waits: a kinetics run's seconds are counted on program time, while
// the moment written into files and texts stays the wall clock's.
TEST(SecondesDepuis, UnderATimeScaleDurationsScaleAndTheMomentStaysTheWallClocks)
{
    platform::RealClock horloge;
    horloge.setTimeScale(0.0001);
    platform::Clock::setCurrent(&horloge);
    const double debut = horloge.timeOfDay();
    horloge.sleep(600000);
    EXPECT_GE(SecondesDepuis(debut), 600);
    const qint64 ecartMs = std::llabs(maintenant().msecsTo(QDateTime::currentDateTime()));
    platform::Clock::setCurrent(nullptr);
    // Ten minutes ahead before; the milliseconds between the two readings now.
    EXPECT_LT(ecartMs, 60000);
}

// Numbers of the command line and of the simulator's commands: a point or a comma, whatever the
// locale the program runs in.
TEST(LitReelOption, ReadsAPointOrACommaWhateverTheLocale)
{
    struct Cas {
        const char* texte;
        bool lu;
        double valeur;
    };
    const Cas cas[] = {
        {"0.1", true, 0.1},   {"0,1", true, 0.1},    {" 0,25 ", true, 0.25}, {"2", true, 2},
        {"-1,5", true, -1.5}, {"5e-2", true, 0.05},  {"1,5E3", true, 1500},  {",5", true, 0.5},
        {"", false, 0},       {"0,1,2", false, 0},   {"0.1.2", false, 0},    {"1,234.5", false, 0},
        {"0,1x", false, 0},   {"abc", false, 0},     {"-", false, 0},        {"1e", false, 0},
    };
    for (char separateur : {'.', ','}) {
        platform::ScopedLocale locale(separateur);
        for (const Cas& c : cas) {
            double v = -7;
            EXPECT_EQ(LitReelOption(c.texte, v), c.lu) << c.texte << " (" << separateur << ")";
            EXPECT_DOUBLE_EQ(v, c.lu ? c.valeur : -7) << c.texte << " (" << separateur << ")";
        }
    }
    int n = 0;
    EXPECT_TRUE(LitEntierOption("-12", n));
    EXPECT_EQ(n, -12);
    EXPECT_FALSE(LitEntierOption("1,5", n));
    EXPECT_FALSE(LitEntierOption("99999999999", n));
    EXPECT_EQ(n, -12);
}

TEST(PuissanceDix, IsTheNearestDouble)
{
    EXPECT_EQ(PuissanceDix(-3), 0.001);
    EXPECT_EQ(PuissanceDix(0), 1.0);
    EXPECT_EQ(PuissanceDix(22), 1e22);
    EXPECT_EQ(PuissanceDix(-26), PasDeMesure);
    EXPECT_EQ(PuissanceDix(-300), 1e-300);
}

TEST(MinMaxTableau, FindsBothEnds)
{
    const double un[] = {3.5};
    double mini = 0, maxi = 0;
    MinMaxTableau(un, 1, mini, maxi);
    EXPECT_EQ(mini, 3.5);
    EXPECT_EQ(maxi, 3.5);

    const double plusieurs[] = {2, 5, -1, 4, -3, 5};
    MinMaxTableau(plusieurs, 6, mini, maxi);
    EXPECT_EQ(mini, -3);
    EXPECT_EQ(maxi, 5);
    MinMaxTableau(plusieurs, 2, mini, maxi);  // only the first n values count
    EXPECT_EQ(mini, 2);
    EXPECT_EQ(maxi, 5);
}

TEST(Ordonne, PutsTheSmallerFirst)
{
    double a = 5, b = -2;
    Ordonne(a, b);
    EXPECT_EQ(a, -2);
    EXPECT_EQ(b, 5);
    Ordonne(a, b);
    EXPECT_EQ(a, -2);
    EXPECT_EQ(b, 5);
}

TEST(PosApres, SearchesAfterTheFirstNCharacters)
{
    struct Cas {
        const char* motif;
        const char* texte;
        int n;
        int position;
    };
    const Cas cas[] = {
        {":", "12:30", 2, 3},
        {":", "5:30", 2, 0},
        {":", "1:05:30", 2, 5},
        {":", "5:30", 0, 2},
        {":", "5:30", -4, 2},
        {"min", "2min30", 0, 2},
        {"x", "abc", 0, 0},
        {":", "a:b", 10, 0},
        {"", "abc", 0, 0},
    };
    for (const auto& c : cas) EXPECT_EQ(PosApres(c.motif, c.texte, c.n), c.position) << c.motif << " in " << c.texte;
}

TEST(SupprimeEspaces, RemovesControlsAndSpacesButKeepsHighBytes)
{
    std::string t = " a\tb\r\nc\x01 \xE9\xA3 ";
    SupprimeEspaces(t);
    EXPECT_EQ(t, "abc\xE9\xA3");
}

TEST(StrToDuree, ReadsTheFormsOperatorsType)
{
    struct Cas {
        const char* texte;
        int secondes;
    };
    const Cas cas[] = {
        {"90", 90},
        {"1,5", 2},
        {"2.5", 2},
        {"2min30s", 150},
        {"2.5min", 150},
        {"1h30min", 5400},
        {"1 h 30", 3630},
        {"5:30", 330},
        {"1:05:30", 3930},
        {"12:30", 45000},
        {"1.5h", 1},
        {"abc", 1},
        {"0:00", 1},
        {"   ", 1},
        {"", 1},
        {"90 s", 90},
        {"2h", 7200},
        {"h30", 30},
        {"25:00", 1},  // not a time of day
        {"-30", 1},    // never below one second
        {"1e300", 2147483647},
    };
    for (char sep : separateurs) {
        ScopedLocale loc(sep);
        for (const auto& c : cas) EXPECT_EQ(StrToDuree(c.texte), c.secondes) << '"' << c.texte << "\" sep=" << sep;
    }
}

TEST(StrToDuree, ReadsTimesWithTheLocaleTimeSeparator)
{
    platform::LocaleSettings s;
    s.timeSeparator = '.';
    s.decimalSeparator = ',';
    ScopedLocale loc(s);
    // The text is taken for a time because of its ":"; its parts may use either separator.
    EXPECT_EQ(StrToDuree("12:30.15"), 45015);
    EXPECT_EQ(StrToDuree("5:30"), 330);
    EXPECT_EQ(StrToDuree("2,5"), 2);
}

TEST(PasArrondi, RoundsToOneTwoFiveTimesAPowerOfTen)
{
    const std::pair<double, int> cas[] = {
        {7, 10},  {3, 5},   {2.4, 2},       {150, 200}, {250, 200}, {258, 500},   {0.7, 1},
        {0.3, 0}, {-30, 50}, {0.0000005, 0}, {95, 100},  {1, 1},     {1000, 1000}, {0, 0},
    };
    for (const auto& [x, pas] : cas) EXPECT_EQ(PasArrondi(x), pas) << x;
}

TEST(Arrondi, HalvesGoToTheEvenNeighbour)
{
    const std::pair<double, std::int64_t> cas[] = {
        {2.5, 2}, {3.5, 4}, {-2.5, -2}, {0.5, 0}, {1.5, 2}, {2.4999, 2}, {-0.6, -1}, {PasDeMesure, 0},
    };
    for (const auto& [x, n] : cas) EXPECT_EQ(Arrondi(x), n) << x;
}
