// The calibration line through the origin: which standards count, the slope as a ratio of sums,
// how well the standards sit on it, and the unknown samples read from it.

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "beer/Etalonnage.h"
#include "platform/Locale.h"

namespace {

using Etalons = std::vector<std::pair<double, double>>;  // (c, A)

Etalonnage calcule(const Etalons& etalons, int NbrePoints = -1)
{
    Vecteur c{}, A{};
    for (std::size_t i = 0; i < etalons.size(); ++i) {
        c[i] = etalons[i].first;
        A[i] = etalons[i].second;
    }
    return CalculeEtalonnage(c, A, NbrePoints < 0 ? static_cast<int>(etalons.size()) : NbrePoints);
}

}  // namespace

TEST(Etalonnage, TheSlopeIsTheRatioOfTheSumsOfTheStandardsThatCount)
{
    struct Cas {
        const char* quoi;
        Etalons etalons;
        int NbrePoints;
        int n;
        double pente;
    };
    const Cas cas[] = {
        {"the zero standard does not count", {{0, 0.002}, {0.1, 0.2}, {0.2, 0.4}}, 3, 2, 2},
        {"a reading that did not come does not count", {{0.1, 0.2}, {0.2, 0.4}, {0.3, PasDeMesure}}, 3, 2, 2},
        // Not a least-squares fit, which would give sum(cA) / sum(c^2) = 0.282 / 0.14 = 2.0142...
        {"centre of gravity", {{0.1, 0.2}, {0.2, 0.41}, {0.3, 0.6}}, 3, 3, 1.21 / 0.6},
        {"both limits are strict", {{1e-9, 0.5}, {0.1, 0.001}, {0.2, -0.3}}, 3, 0, 0},
        {"just above the limits", {{2e-9, 0.0011}}, 1, 1, 0.0011 / 2e-9},
        {"points past the table's count are not standards", {{0.1, 0.2}, {0.2, 0.4}, {0.3, 0.9}}, 2, 2, 2},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        const Etalonnage e = calcule(c.etalons, c.NbrePoints);
        EXPECT_EQ(e.n, c.n);
        EXPECT_DOUBLE_EQ(e.pente, c.pente);
    }
    EXPECT_NEAR(calcule({{0.1, 0.2}, {0.2, 0.41}, {0.3, 0.6}}).pente, 2.016666, 1e-6);
}

// Worked by hand, residuals r = A - p c, s = sqrt(sum r^2 / (n - 1)), u = s sqrt(n) / sum c:
//
// (0.1, 0.2), (0.2, 0.41), (0.3, 0.6): sum A = 1.21, sum c = 0.6, p = 2.0166667;
//   r = 0.2 - 0.2016667 = -0.0016667, 0.41 - 0.4033333 = +0.0066667, 0.6 - 0.605 = -0.005;
//   sum r^2 = 0.0000027778 + 0.0000444444 + 0.000025 = 0.0000722222;
//   s = sqrt(0.0000722222 / 2) = sqrt(0.0000361111) = 0.00600925;
//   u = 0.00600925 x 1.7320508 / 0.6 = 0.01040833 / 0.6 = 0.0173472.
//
// (0, 0.002) left out, then (0.1, 0.21), (0.2, 0.39), (0.3, 0.62), (0.4, 0.78): n = 4,
//   sum A = 2.00, sum c = 1.0, p = 2; r = +0.01, -0.01, +0.02, -0.02; sum r^2 = 0.001;
//   s = sqrt(0.001 / 3) = 0.0182574; u = 0.0182574 x 2 / 1.0 = 0.0365148.
//
// (0.1, 0.2), (0.2, 0.41) after the zero standard: p = 0.61 / 0.3 = 2.0333333; r = -0.0033333,
//   +0.0033333; s = sqrt(0.0000222222 / 1) = 0.0047140; u = 0.0047140 x 1.4142136 / 0.3 = 0.0222222;
//   with two standards the line is not shown.
TEST(Etalonnage, QualityLineGivesTheSlopeWithItsUncertaintyAndTheSpreadOfTheStandards)
{
    struct Cas {
        const char* quoi;
        Etalons etalons;
        double u, s;
        const char* virgule;
        const char* point;
    };
    const Cas cas[] = {
        {"three standards", {{0.1, 0.2}, {0.2, 0.41}, {0.3, 0.6}}, 0.0173472, 0.0060093,
         "pente = 2,017 ± 0,01735 ; s = 0,006009", "pente = 2.017 ± 0.01735 ; s = 0.006009"},
        {"four that count and the zero standard", {{0, 0.002}, {0.1, 0.21}, {0.2, 0.39}, {0.3, 0.62}, {0.4, 0.78}},
         0.0365148, 0.0182574, "pente = 2 ± 0,03651 ; s = 0,01826", "pente = 2 ± 0.03651 ; s = 0.01826"},
        {"on the line, whatever the rounding of doubles", {{0.1, 0.104}, {0.2, 0.208}, {0.3, 0.312}}, 0, 0,
         "pente = 1,04 ± 0 ; s = 0", "pente = 1.04 ± 0 ; s = 0"},
        {"two that count are not enough", {{0, 0.002}, {0.1, 0.2}, {0.2, 0.41}}, 0.0222222, 0.0047140, "", ""},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        const Etalonnage e = calcule(c.etalons);
        EXPECT_NEAR(e.incertitude, c.u, 1e-7);
        EXPECT_NEAR(e.ecartType, c.s, 1e-7);
        {
            platform::ScopedLocale virgule(',');
            EXPECT_EQ(TexteQualite(e), QString::fromUtf8(c.virgule));
        }
        platform::ScopedLocale point('.');
        EXPECT_EQ(TexteQualite(e), QString::fromUtf8(c.point));
    }
}

TEST(Inconnus, RefusedWithoutASlopeOrWithoutRoom)
{
    struct Cas {
        double pente;
        int NbreCalc;
        const char* message;
    };
    const Cas cas[] = {
        {0, 0, "Aucun étalon utilisable : pente nulle"},
        {0, 2049, "Aucun étalon utilisable : pente nulle"},
        {2, 2049, "Tableau plein : 2049 points au plus"},
        {2, 2048, ""},
        {2, 0, ""},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(testing::Message() << c.pente << " " << c.NbreCalc);
        EXPECT_EQ(RefusInconnu(c.pente, c.NbreCalc), QString::fromUtf8(c.message));
    }
}

TEST(Inconnus, ANewSlopeRecomputesEverySample)
{
    Vecteur abs{}, conc{};
    abs[0] = 0.5;
    abs[1] = 1.0;
    abs[2] = 0.9;  // past the count: not a sample
    conc.fill(7);
    RecalculeInconnus(abs, conc, 2, 2.5);
    EXPECT_DOUBLE_EQ(conc[0], 0.2);
    EXPECT_DOUBLE_EQ(conc[1], 0.4);
    EXPECT_EQ(conc[2], 7);
}
