// Absorption maxima: hand-made curves whose prominences were worked out by hand, and the marks
// the graph draws for them.

#include <QImage>
#include <gtest/gtest.h>
#include <initializer_list>
#include <utility>
#include <vector>

#include "graph/Maxima.h"
#include "tests/graph/GraphFixture.h"

namespace {

// Values on consecutive slots from 400 nm; PasDeMesure leaves a slot unmeasured.
Vecteur courbe(std::initializer_list<double> valeurs, int debut = 400)
{
    Vecteur y;
    y.fill(PasDeMesure);
    int l = debut;
    for (const double v : valeurs) y[l++] = v;
    return y;
}

struct CasMaxima {
    const char* nom;
    Vecteur y;
    int debut, fin;
    // (wavelength, prominence), the most prominent first.
    std::vector<std::pair<int, double>> attendus;
};

const double X = PasDeMesure;

TEST(Maxima, HandWorkedCurves)
{
    const CasMaxima cas[] = {
        // 0.8 - max(0.1, 0.1)
        {"one peak", courbe({0.1, 0.2, 0.4, 0.8, 0.4, 0.2, 0.1}), 400, 406, {{403, 0.7}}},
        // 403: nothing higher, bases 0.1 and 0.2; 401: its right base is 0.3, the lowest point
        // before the higher 403
        {"two peaks", courbe({0.1, 0.5, 0.3, 0.8, 0.2}), 400, 404, {{403, 0.6}, {401, 0.2}}},
        // 403 between the higher 401 and 405: bases 0.2 and 0.25
        {"peak between higher ones", courbe({0.1, 0.4, 0.2, 0.3, 0.25, 0.9, 0.1}), 400, 406,
         {{405, 0.8}, {401, 0.2}, {403, 0.05}}},
        // 401 stands 0.005 above its saddle towards 403
        {"shoulder below 0.01 A", courbe({0.1, 0.9, 0.895, 0.904, 0.1}), 400, 404, {{403, 0.804}}},
        // span 0.2, so 3 % is 0.006: exactly 0.01 counts
        {"exactly 0.01 A", courbe({0.2, 0.3, 0.29, 0.4, 0.2}), 400, 404, {{403, 0.2}, {401, 0.01}}},
        // 0.05 is above 0.01 A but below 3 % of the span 2.1 (0.063)
        {"below 3 % of the span", courbe({0.0, 2.0, 1.95, 2.1, 0.0}), 400, 404, {{403, 2.1}}},
        {"odd flat top counts at its middle", courbe({0.1, 0.5, 0.5, 0.5, 0.1}), 400, 404, {{402, 0.4}}},
        {"even flat top at the left middle", courbe({0.1, 0.5, 0.5, 0.1}), 400, 403, {{401, 0.4}}},
        {"flat top rising on", courbe({0.1, 0.5, 0.5, 0.7, 0.1}), 400, 404, {{403, 0.6}}},
        {"highest at an end is no maximum", courbe({0.9, 0.5, 0.3, 0.4, 0.2}), 400, 404, {{403, 0.1}}},
        {"rising curve", courbe({0.1, 0.2, 0.3, 0.4}), 400, 403, {}},
        {"flat curve", courbe({0.5, 0.5, 0.5, 0.5}), 400, 403, {}},
        {"two points", courbe({0.1, 0.9}), 400, 401, {}},
        // a 2 nm step: the empty slots are not points of the curve
        {"measured slots only", courbe({0.1, X, 0.6, X, 0.1}), 400, 404, {{402, 0.5}}},
        // the peak at 401 lies before the range
        {"outside the range", courbe({0.1, 0.9, 0.1, 0.2, 0.3, 0.2}), 402, 405, {{404, 0.1}}},
    };
    for (const CasMaxima& c : cas) {
        SCOPED_TRACE(c.nom);
        const std::vector<Maximum> m = chercheMaxima(c.y, c.debut, c.fin);
        ASSERT_EQ(m.size(), c.attendus.size());
        for (std::size_t i = 0; i < m.size(); ++i) {
            EXPECT_EQ(m[i].lambda, c.attendus[i].first);
            EXPECT_EQ(m[i].A, c.y[m[i].lambda]);
            EXPECT_NEAR(m[i].prominence, c.attendus[i].second, 1e-12);
        }
    }
}

TEST(Maxima, TheHighestIsNamedNotTheMostProminent)
{
    // 401 (0.9) stands 0.1 above the saddle towards the end; 404 (0.7) 0.6 above the valley.
    const std::vector<Maximum> m = chercheMaxima(courbe({0.85, 0.9, 0.8, 0.1, 0.7, 0.1}), 400, 405);
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[0].lambda, 404);
    ASSERT_NE(plusHaut(m), nullptr);
    EXPECT_EQ(plusHaut(m)->lambda, 401);
    EXPECT_EQ(plusHaut({}), nullptr);
}

TEST(Maxima, ManyTeethOnlyTheSpikeStandsOut)
{
    // 1024 teeth over the whole vector: every tooth is a maximum of prominence 0.02.
    Vecteur y;
    for (int l = 0; l < TailleVecteur; ++l) y[l] = (l % 2) ? 0.52 : 0.5;
    y[1000] = 1.5;
    const std::vector<Maximum> m = chercheMaxima(y, 0, TailleVecteur - 1);
    // 3 % of the span (1.0) is 0.03: only the spike stands out.
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].lambda, 1000);
    EXPECT_NEAR(m[0].prominence, 1.0, 1e-12);
}

struct MarquesFixture : GraphFixture {
    MarquesFixture() : GraphFixture(600, 400) {}

    // Pixels of colour c in the rectangle, right and bottom excluded.
    int compte(int x1, int y1, int x2, int y2, platform::Color c) const
    {
        int n = 0;
        for (int y = std::max(y1, 0); y < std::min(y2, image.height()); ++y)
            for (int x = std::max(x1, 0); x < std::min(x2, image.width()); ++x) n += at(x, y) == c;
        return n;
    }
};

TEST_F(MarquesFixture, EachMaximumGetsABlackTickAndItsWavelengthAboveTheCurve)
{
    spectrumGraph(400, 700);
    for (int l = 400; l <= 700; ++l) g.valeurY[l] = 0.1;
    g.valeurY[540] = 0.5;
    g.Draw();
    const QImage sans = image.copy();
    g.Maxima = {{540, 0.5, 0.4}};
    g.Draw();
    const auto [x, y] = pixel(540, 0.5);
    // Nothing changed but above the point: a tick and the text "540".
    int changes = 0, dessous = 0;
    for (int py = 0; py < image.height(); ++py)
        for (int px = 0; px < image.width(); ++px)
            if (image.pixel(px, py) != sans.pixel(px, py)) {
                ++changes;
                dessous += py > y + 1;
            }
    EXPECT_GT(changes, 20);
    EXPECT_EQ(dessous, 0);
    EXPECT_GT(compte(x - 1, y - 12, x + 2, y - 2, platform::clBlack), 3);
    const int texte = compte(x - 20, y - 40, x + 20, y - 8, platform::clBlack);
    EXPECT_GT(texte, 15);
}

TEST_F(MarquesFixture, MarksStayInsideThePlotAndAtMostFiveAreDrawn)
{
    spectrumGraph(300, 900);
    for (int l = 300; l <= 900; ++l) g.valeurY[l] = 0.1;
    // One at the top left corner (its text would run over the axis and the Y labels), one at the
    // very top (its text goes below the point), and five more.
    g.Maxima = {{301, 0.5, 0.5}, {600, 1.0, 0.5}, {400, 0.5, 0.4}, {450, 0.5, 0.3},
                {500, 0.5, 0.2}, {700, 0.5, 0.1}, {800, 0.5, 0.05}};
    for (const Maximum& m : g.Maxima) g.valeurY[m.lambda] = m.A;
    g.Draw();
    const TRect lc = g.LimiteCourbe;
    // Left of the plotting rectangle and below it, only what a graph without marks shows.
    const QImage avec = image.copy();
    g.Maxima.clear();
    g.Draw();
    for (int py = 0; py < image.height(); ++py) {
        for (int px = 0; px < image.width(); ++px) {
            if (px <= lc.left || py >= lc.bottom || py < lc.top) {
                ASSERT_EQ(avec.pixel(px, py), image.pixel(px, py)) << px << "," << py;
            }
        }
    }
    // The sixth and seventh (700 and 800 nm) are not marked.
    for (const int l : {700, 800}) {
        const auto [x, y] = pixel(l, 0.5);
        int diff = 0;
        for (int py = lc.top; py < y - 1; ++py)
            for (int px = x - 15; px <= x + 15; ++px) diff += avec.pixel(px, py) != image.pixel(px, py);
        EXPECT_EQ(diff, 0) << l;
    }
    // The one at the top has its text below the point.
    const auto [x6, y6] = pixel(600, 1.0);
    int sous = 0;
    for (int py = y6 + 2; py < y6 + 40; ++py)
        for (int px = x6 - 15; px <= x6 + 15; ++px) sous += avec.pixel(px, py) != image.pixel(px, py);
    EXPECT_GT(sous, 15);
}

}  // namespace
