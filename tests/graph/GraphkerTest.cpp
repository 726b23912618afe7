// The graph's records, its layout and its conversions between world and pixels.

#include <cmath>
#include <gtest/gtest.h>

#include "GraphFixture.h"

TEST(Tgraphe, NewGraphIsAnEmptySpectrumGraph)
{
    Tgraphe g;
    EXPECT_EQ(g.NbrePoints, 0);
    EXPECT_TRUE(g.ListeRepere.empty());
    EXPECT_EQ(g.Trace, tSpectre);
    EXPECT_TRUE(g.quadrillage);
    EXPECT_EQ(g.etatSpectre, esBlancEnCours);
    for (const Tmonde* m : {g.mondeX.get(), g.mondeY.get()}) {
        EXPECT_EQ(m->mini, 0);
        EXPECT_EQ(m->maxi, 255);
        EXPECT_EQ(m->a, 1);
        EXPECT_EQ(m->PosCurseur, -1);
    }
    EXPECT_EQ(g.valeurY[2048], 0);
}

TEST(Tgraphe, SetMondeTakesBothMinimaFirst)
{
    Tgraphe g;
    g.SetMonde(0, 0.5, 120, 1);
    EXPECT_EQ(g.mondeX->mini, 0);
    EXPECT_EQ(g.mondeY->mini, 0.5);
    EXPECT_EQ(g.mondeX->maxi, 120);
    EXPECT_EQ(g.mondeY->maxi, 1);
}

TEST(Tgraphe, ResetEmptiesThePointGraphButKeepsTheVectors)
{
    Tgraphe g;
    g.NbrePoints = 3;
    g.valeurY[1] = 0.7;
    g.ListeRepere.push_back(std::make_unique<Trepere>());
    g.Reset();
    EXPECT_EQ(g.NbrePoints, 0);
    EXPECT_TRUE(g.ListeRepere.empty());
    EXPECT_EQ(g.NbreCourbe, 1);
    EXPECT_EQ(g.valeurY[1], 0.7);
}

struct MaxiFixture : GraphFixture {};

TEST_F(MaxiFixture, MaxiYScalesAgainstTheInstrumentRange)
{
    const struct {
        double miniAbs, maxiAbs, peak;
        double expected;
    } cases[] = {
        {-0.3, 3, 0.25, 1},      // everything below a tenth of the instrument's top
        {-0.3, 3, 2.5, 2.75},    // 1.1 times the highest absorbance
        {-0.3, 3, 6, 6.6},       // up to twice the top
        {-0.3, 3, 7, 3},         // beyond: the instrument's top
        {0.5, 3, 0.1, 0.55},     // the lowest absorbance the instrument reads counts as measured
    };
    for (const auto& c : cases) {
        spectro.MiniAbs = c.miniAbs;
        spectro.MaxiAbs = c.maxiAbs;
        g.valeurY.fill(PasDeMesure);
        g.valeurY[0] = 0.01;
        g.valeurY[2048] = c.peak;
        EXPECT_DOUBLE_EQ(g.MaxiY(), c.expected) << c.peak;
    }
}

TEST_F(MaxiFixture, MaxiXLooksOnlyAtThePointsInUse)
{
    EXPECT_EQ(g.MaxiX(), 0);
    g.valeurX[0] = -4;
    g.valeurX[1] = -2;
    g.valeurX[2] = 99;
    g.NbrePoints = 2;
    EXPECT_EQ(g.MaxiX(), 0);
    g.NbrePoints = 3;
    EXPECT_EQ(g.MaxiX(), 99);
}

// The layout thresholds are strict: an area exactly 25/4 character heights tall, or 20
// characters wide, has no room for that axis; one pixel more has.
TEST(TgrapheChercheMonde, RoomForAxesAndThePlottingRectangle)
{
    const struct {
        int width, height;
        bool axeX, grandX, axeY, grandY;
    } cases[] = {
        {890, 380, true, true, true, true},
        {200, 93, false, false, false, false},
        {200, 94, false, false, true, false},
        {201, 187, true, false, true, false},
        {201, 188, true, false, true, true},
        {400, 187, true, false, true, false},
        {401, 188, true, true, true, true},
    };
    for (const auto& c : cases) {
        Tgraphe g;
        g.HautCarac = 15;
        g.LargCarac = 10;
        g.Marge = 5;
        g.LimiteFenetre = {0, 0, c.width, c.height};
        g.SetMonde(300, -0.5, 800, 1.5);
        g.ChercheMonde();
        const std::string what = std::to_string(c.width) + "x" + std::to_string(c.height);
        EXPECT_EQ(g.mondeX->avecAxe, c.axeX) << what;
        EXPECT_EQ(g.mondeX->grandAxe, c.grandX) << what;
        EXPECT_EQ(g.mondeY->avecAxe, c.axeY) << what;
        EXPECT_EQ(g.mondeY->grandAxe, c.grandY) << what;
        const TRect expected{5 + (c.axeY ? 40 : 0), 5, c.width - 5, c.height - 5 - (c.axeX ? 15 : 0)};
        EXPECT_EQ(g.LimiteCourbe.left, expected.left) << what;
        EXPECT_EQ(g.LimiteCourbe.top, expected.top) << what;
        EXPECT_EQ(g.LimiteCourbe.right, expected.right) << what;
        EXPECT_EQ(g.LimiteCourbe.bottom, expected.bottom) << what;
        // mini on the left and bottom edges, maxi on the right and top edges
        std::int32_t xi, yi;
        g.WindowXY(300, -0.5, xi, yi);
        EXPECT_EQ(xi, expected.left) << what;
        EXPECT_EQ(yi, expected.bottom) << what;
        g.WindowXY(800, 1.5, xi, yi);
        EXPECT_EQ(xi, expected.right) << what;
        EXPECT_EQ(yi, expected.top) << what;
    }
}

TEST(TgrapheChercheMonde, TheVerticalAxisIsNeverAClock)
{
    Tgraphe g;
    g.LimiteFenetre = {0, 0, 400, 300};
    g.mondeX->unite = "s";
    g.mondeY->unite = "s";
    g.SetMonde(0, 0, 600, 600);
    g.mondeY->isDate = true;
    g.ChercheMonde();
    EXPECT_TRUE(g.mondeX->isDate);
    EXPECT_FALSE(g.mondeY->isDate);
}

// An empty or reversed range must give a usable map, not an infinite or undefined one.
TEST(TgrapheChercheMonde, EmptyOrReversedRangeStillMaps)
{
    for (double maxi : {2.0, 1.0}) {
        Tgraphe g;
        g.LimiteFenetre = {0, 0, 400, 300};
        g.SetMonde(2, 2, maxi, maxi);
        g.ChercheMonde();
        EXPECT_TRUE(std::isfinite(g.mondeX->a) && std::isfinite(g.mondeY->a)) << maxi;
        std::int32_t xi, yi;
        g.WindowXY(2, 2, xi, yi);
        EXPECT_EQ(xi, g.LimiteCourbe.left);
        EXPECT_EQ(yi, g.LimiteCourbe.bottom);
        g.WindowXY(3, 3, xi, yi);
        EXPECT_EQ(xi, g.LimiteCourbe.right);
        EXPECT_EQ(yi, g.LimiteCourbe.top);
    }
}

struct WindowXYFixture : GraphFixture {
    WindowXYFixture()
    {
        g.SetMonde(300, 0, 800, 1);
        g.ChercheMonde();
    }
};

TEST_F(WindowXYFixture, InvisibleYIsMinusOneAndXIsNeverClipped)
{
    const double bottomY = (g.LimiteFenetre.bottom - g.mondeY->b) / g.mondeY->a;
    const struct {
        double xr, yr;
        bool xVisible, yVisible;
    } cases[] = {
        {500, 0.5, true, true},
        {500, PasDeMesure, true, false},
        {PasDeMesure, 0.5, false, true},
        {500, 50, true, false},          // above the drawing area
        {500, -50, true, false},         // below it
        {500, bottomY, true, true},      // on its bottom edge
        {5000, 0.5, true, true},         // far right: x is not clipped
        {1e300, 0.5, false, false},      // no pixel for that: nothing drawn, nothing raised
        {500, -1e300, true, false},
        {std::nan(""), 0.5, false, false},
    };
    for (const auto& c : cases) {
        std::int32_t xi = 7, yi = 7;
        EXPECT_NO_THROW(g.WindowXY(c.xr, c.yr, xi, yi));
        EXPECT_EQ(xi != -1, c.xVisible) << c.xr << "," << c.yr << " -> " << xi;
        EXPECT_EQ(yi != -1, c.yVisible) << c.xr << "," << c.yr << " -> " << yi;
    }
    std::int32_t xi, yi;
    g.WindowXY(5000, 0.5, xi, yi);
    EXPECT_GT(xi, g.LimiteFenetre.right);
}

TEST_F(WindowXYFixture, MondeXYIsTheInverseMap)
{
    for (double lambda : {300.0, 432.0, 600.0, 800.0}) {
        std::int32_t xi, yi;
        g.WindowXY(lambda, 0.25, xi, yi);
        double xr, yr;
        g.MondeXY(xi, yi, xr, yr);
        EXPECT_NEAR(xr, lambda, 0.5 / g.mondeX->a) << lambda;
        EXPECT_NEAR(yr, 0.25, 0.5 / -g.mondeY->a) << lambda;
    }
}

TEST_F(WindowXYFixture, FontSizeFromACharacterHeight)
{
    const struct {
        int H;
        int points;
        const char* face;
    } cases[] = {
        {24, 16, "Arial Mesurion"},  // 18 points, clamped
        {12, 8, "Mesurion"},         // 9, made even, 8
        {18, 12, "Mesurion"},        // 13.5 -> 13 -> 12
        {20, 14, "Arial Mesurion"},  // 15 -> 14
        {0, 8, "Mesurion"},
        {200, 16, "Arial Mesurion"},
    };
    for (const auto& c : cases) {
        canvas.setFontName(QStringLiteral("DejaVu Sans"));
        g.SetHauteurFonte(c.H);
        EXPECT_EQ(canvas.fontSize(), c.points) << c.H;
        EXPECT_EQ(canvas.fontName().toStdString(), c.face) << c.H;
        // The cell is measured in the face that was in place before.
        platform::Canvas before(&image);
        before.setFontName(QStringLiteral("DejaVu Sans"));
        before.setFontSize(c.points);
        EXPECT_EQ(g.HautCarac, before.textHeight(QStringLiteral("A"))) << c.H;
        EXPECT_EQ(g.LargCarac, before.textWidth(QStringLiteral("A"))) << c.H;
        EXPECT_EQ(g.Marge, g.HautCarac / 3) << c.H;
    }
}
