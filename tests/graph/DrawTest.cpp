// What the graphs look like: pixels of small images drawn by Draw and the incremental drawing.

#include <QDir>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

#include "GraphFixture.h"
#include "graph/Chromato.h"
#include "platform/Locale.h"

using platform::clBlack;
using platform::clRed;
using platform::clWhite;
using platform::Color;

namespace {

struct DrawFixture : GraphFixture {
    using GraphFixture::GraphFixture;

    // The graph shows exactly this text at (x, y), in the graph's label font, and nothing
    // longer. The first rows can be left out where a line is drawn over the text.
    ::testing::AssertionResult showsText(int x, int y, const QString& text, int skipTopRows = 0) const
    {
        QImage ref(image.size(), image.format());
        platform::setScreenResolution(ref);
        ref.fill(Qt::white);
        platform::Canvas c(&ref);
        c.setFontSize(canvas.fontSize());
        c.setFontName(canvas.fontName());
        c.textOut(x, y, text);
        const int w = c.textWidth(text), h = c.textHeight(text);
        for (int yy = y + skipTopRows; yy < y + h; ++yy)
            for (int xx = x; xx < x + w; ++xx)
                if (image.pixel(xx, yy) != ref.pixel(xx, yy))
                    return ::testing::AssertionFailure() << "\"" << text.toStdString() << "\" differs at " << xx
                                                         << "," << yy;
        if (inside(x + w, y + h / 2) && at(x + w, y + h / 2) != clWhite)
            return ::testing::AssertionFailure() << "more than \"" << text.toStdString() << "\" is written";
        return ::testing::AssertionSuccess();
    }
    // Pixels of column x strictly inside the plotting rectangle that are neither white nor black.
    int colouredInColumn(int x) const
    {
        int n = 0;
        for (int y = g.LimiteCourbe.top + 1; y < g.LimiteCourbe.bottom; ++y) {
            const Color c = at(x, y);
            n += c != clWhite && c != clBlack;
        }
        return n;
    }
    int blackInRow(int y, int x1, int x2) const
    {
        int n = 0;
        for (int x = x1; x <= x2; ++x) n += at(x, y) == clBlack;
        return n;
    }
    int blackInColumn(int x, int y1, int y2) const
    {
        int n = 0;
        for (int y = y1; y <= y2; ++y) n += at(x, y) == clBlack;
        return n;
    }
    bool rowIs(int y, int x1, int x2, Color c) const
    {
        for (int x = x1; x <= x2; ++x)
            if (at(x, y) != c) return false;
        return true;
    }
    bool regionIs(int x1, int y1, int x2, int y2, Color c) const
    {
        for (int y = y1; y <= y2; ++y)
            if (!rowIs(y, x1, x2, c)) return false;
        return true;
    }
};

struct CurveFixture : DrawFixture {
    CurveFixture()
    {
        spectrumGraph();
        g.quadrillage = false;
    }
};

}  // namespace

TEST_F(CurveFixture, MissingSlotIsBridgedAPointOffTheAreaBreaksTheCurve)
{
    const struct {
        double middle;
        bool joined;
    } cases[] = {{PasDeMesure, true}, {50, false}, {-50, false}};
    for (const auto& c : cases) {
        image.fill(Qt::white);
        g.valeurY.fill(PasDeMesure);
        g.valeurY[500] = 0.5;
        g.valeurY[550] = c.middle;
        g.valeurY[600] = 0.5;
        g.Draw();
        for (double lambda : {525.0, 575.0}) {
            const auto [x, y] = pixel(lambda, 0.5);
            if (c.joined) {
                EXPECT_TRUE(near(x, y, couleurLambda(600))) << lambda;  // the colour of the segment's end
            } else {
                EXPECT_EQ(colouredInColumn(x), 0) << c.middle << " at " << lambda;
            }
        }
    }
}

TEST_F(CurveFixture, EachSegmentTakesTheColourOfItsEndWavelength)
{
    for (int lambda : {370, 420, 520, 779, 850}) g.valeurY[lambda] = 0.5;
    g.Draw();
    const struct {
        double middle;
        Color colour;
    } segments[] = {
        {395, couleurLambda(420)},
        {470, couleurLambda(520)},
        {650, clBlack},  // ends at 779 nm, where every channel is 0
        {815, clBlack},
    };
    ASSERT_NE(couleurLambda(420), couleurLambda(520));
    for (const auto& s : segments) {
        const auto [x, y] = pixel(s.middle, 0.5);
        EXPECT_TRUE(near(x, y, s.colour)) << s.middle;
    }
    const auto [x, y] = pixel(360, 0.5);
    EXPECT_EQ(colouredInColumn(x), 0) << "nothing before the first point";
}

TEST_F(CurveFixture, NothingMeasuredDrawsNoCurve)
{
    g.Draw();
    for (double lambda : {400.0, 550.0, 700.0}) EXPECT_EQ(colouredInColumn(pixel(lambda, 0).first), 0) << lambda;
}

TEST_F(CurveFixture, OnlyTheScanRangeIsDrawn)
{
    for (int lambda = 300; lambda <= 900; ++lambda) g.valeurY[lambda] = 0.5;
    spectro.DebutLambda = 500;
    spectro.FinLambda = 700;
    g.Draw();
    EXPECT_EQ(colouredInColumn(pixel(450, 0).first), 0);
    EXPECT_GT(colouredInColumn(pixel(550, 0).first), 0);
    EXPECT_EQ(colouredInColumn(pixel(750, 0).first), 0);
}

// A kinetics graph shows its points as black squares and has no crosshair; a spectrum graph
// has its crosshair at 600, 0.
TEST_F(DrawFixture, PointGraphHasSquaresAndNoCrosshair)
{
    const struct {
        Ttrace trace;
        bool squares, cross;
    } cases[] = {{tCinet, true, false}, {tSpectre, false, true}};
    for (const auto& c : cases) {
        image.fill(Qt::white);
        g.Trace = c.trace;
        g.quadrillage = false;
        g.SetMonde(0, -1, 1000, 1);
        spectro.DebutLambda = spectro.FinLambda = 0;
        const double points[][2] = {{100, 0.5}, {300, -0.5}, {800, 0.2}};
        for (int i = 0; i < 3; ++i) {
            g.valeurX[i] = points[i][0];
            g.valeurY[i] = points[i][1];
        }
        g.NbrePoints = 3;
        g.Draw();
        for (const auto& p : points) {
            const auto [x, y] = pixel(p[0], p[1]);
            EXPECT_EQ(regionIs(x - 2, y - 2, x + 1, y + 1, clBlack), c.squares) << p[0];
            EXPECT_EQ(at(x + 2, y), clWhite) << p[0];
            EXPECT_EQ(at(x, y + 2), clWhite) << p[0];
        }
        const auto [xc, yc] = pixel(600, 0);
        EXPECT_EQ(near(xc, yc - 4, clBlack), c.cross) << c.trace;
    }
}

TEST_F(CurveFixture, CrosshairDrawnTwiceLeavesNoTrace)
{
    for (int lambda = 380; lambda <= 780; ++lambda) g.valeurY[lambda] = 0.002 * (lambda - 380);
    g.quadrillage = true;
    g.Draw();
    const QImage drawn = image.copy();
    g.TraceCroix();
    EXPECT_NE(image, drawn);
    g.TraceCroix();
    EXPECT_EQ(image, drawn);
}

TEST_F(CurveFixture, AfficheCroixAfterDrawMovesTheCrossFrom600nm)
{
    for (int lambda = 380; lambda <= 780; ++lambda) g.valeurY[lambda] = 0.3;
    g.quadrillage = true;
    g.Draw();
    g.TraceCroix();
    const QImage clean = image.copy();
    g.TraceCroix();

    g.AfficheCroix(450, 0.3);
    g.AfficheCroix(450, 0.3);  // the same place twice: still one cross
    EXPECT_EQ(std::make_pair(g.Xcroix, g.Ycroix), pixel(450, 0.3));
    EXPECT_NE(image, clean);
    g.TraceCroix();
    EXPECT_EQ(image, clean) << "a cross is left somewhere";
}

// The last graduation of 0 .. 0.9 in steps of 0.1 is the running sum 0.8999999999999999,
// which lands on the top and right edges of the plotting rectangle.
TEST_F(DrawFixture, GraduationOnTheRectangleEdgeHasNoGridLineAndNoLabel)
{
    g.SetMonde(0, 0, 0.9, 0.9);
    g.Trace = tCinet;
    g.Draw();
    ASSERT_TRUE(g.mondeX->grandAxe && g.mondeY->grandAxe);
    ASSERT_DOUBLE_EQ(g.mondeY->deltaAxe, 0.1);
    const TRect& LC = g.LimiteCourbe;
    const auto [x8, y8] = pixel(0.8, 0.8);
    // A dotted grid line blackens a third of its pixels; the edges only carry the ends of the
    // eight grid lines that cross them.
    const int width = LC.right - LC.left, height = LC.bottom - LC.top;
    EXPECT_GT(blackInRow(y8, LC.left + 1, LC.right - 1), width / 4);
    EXPECT_GT(blackInColumn(x8, LC.top + 1, LC.bottom - 1), height / 4);
    EXPECT_LE(blackInRow(LC.top, LC.left + g.Marge + 1, LC.right - 1), 8);  // right of the arrowhead
    EXPECT_LE(blackInColumn(LC.right, LC.top + 1, LC.bottom - 1), 8);
    // No label in the corners where 0.9 would be written.
    EXPECT_TRUE(regionIs(0, 0, LC.left - g.Marge - 1, LC.top + 2, clWhite));
    const int after08 = x8 + canvas.textWidth(QStringLiteral("0.8")) + 2;
    EXPECT_TRUE(regionIs(after08, LC.bottom + g.Marge + 1, g.LimiteFenetre.right - 1,
                         LC.bottom + g.Marge + g.HautCarac - 1, clWhite));
}

TEST_F(DrawFixture, LabelAtZeroReadsZeroDespiteTheRunningSum)
{
    const struct {
        bool vertical;
        double mini, maxi;
    } cases[] = {{true, -0.3, 1.1}, {true, -0.9, 0.6}, {false, -0.9, 0.6}};
    for (const auto& c : cases) {
        image.fill(Qt::white);
        if (c.vertical)
            g.SetMonde(0, c.mini, 10, c.maxi);
        else
            g.SetMonde(c.mini, 0, c.maxi, 1);
        g.Trace = tCinet;
        g.Draw();
        const auto [x0, y0] = pixel(0, 0);
        if (c.vertical) {
            EXPECT_TRUE(showsText(g.LimiteFenetre.left + g.Marge, y0 - g.HautCarac / 2, QStringLiteral("0")))
                << c.mini;
        } else {
            EXPECT_TRUE(showsText(x0, g.LimiteCourbe.bottom + g.Marge, QStringLiteral("0"))) << c.mini;
        }
    }
}

TEST_F(DrawFixture, LabelsUseTheSystemDecimalSeparator)
{
    platform::ScopedLocale comma(',');
    g.SetMonde(0, 0, 10, 1);
    g.Trace = tCinet;
    g.Draw();
    const auto [x, y] = pixel(0, 0.4);
    EXPECT_TRUE(showsText(g.LimiteFenetre.left + g.Marge, y - g.HautCarac / 2, QStringLiteral("0,4")));
}

TEST_F(DrawFixture, AxisTitlesStandFlushRightAndTopLeft)
{
    spectrumGraph();
    g.Draw();
    const QString titre = QStringLiteral("Lambda(nm)");
    // The lower stroke of the arrowhead ends on the title's first row.
    EXPECT_TRUE(
        showsText(g.LimiteFenetre.right - canvas.textWidth(titre), g.LimiteCourbe.bottom + g.Marge, titre, 1));
    EXPECT_TRUE(showsText(g.LimiteFenetre.left + g.Marge, g.LimiteFenetre.top, QStringLiteral("A")));
}

namespace {
struct SmallAreaCase {
    int width, height;
    bool axeX, axeY;
};

struct SmallAreaTest : DrawFixture, ::testing::WithParamInterface<SmallAreaCase> {
    SmallAreaTest() : DrawFixture(GetParam().width, GetParam().height) {}
};
}  // namespace

// Without room for an axis only its solid zero line is drawn: no title, arrow, graduation or label.
TEST_P(SmallAreaTest, OnlyTheZeroLineOfAnAxisWithoutRoom)
{
    const SmallAreaCase& c = GetParam();
    g.SetMonde(-1, -1, 1, 1);
    g.Trace = tCinet;
    g.Draw();
    ASSERT_EQ(g.mondeX->avecAxe, c.axeX);
    ASSERT_EQ(g.mondeY->avecAxe, c.axeY);
    const TRect& LC = g.LimiteCourbe;
    const auto [x0, y0] = pixel(0, 0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const bool onZeroLine = (!c.axeX && x == x0 && y >= LC.top && y <= LC.bottom) ||
                                    (!c.axeY && y == y0 && x >= LC.left && x <= LC.right);
            if (onZeroLine) {
                EXPECT_EQ(at(x, y), clBlack) << x << "," << y;
            } else if (!c.axeX && !c.axeY) {
                EXPECT_EQ(at(x, y), clWhite) << x << "," << y;
            }
        }
    if (c.axeX && !c.axeY) {  // no title "A" and no labels in the left margin, above the zero line
        EXPECT_TRUE(regionIs(0, 0, LC.left + 3 * g.LargCarac, y0 - 2, clWhite));
    }
}

INSTANTIATE_TEST_SUITE_P(Areas, SmallAreaTest,
                         ::testing::Values(SmallAreaCase{120, 40, false, false}, SmallAreaCase{400, 60, true, false},
                                           SmallAreaCase{100, 200, false, true}));

TEST_F(DrawFixture, EmptyReversedOrUnreachableRangesStillDraw)
{
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double mini, maxi;
    } cases[] = {{5, 5}, {5, 3}, {0, inf}, {0, std::nan("")}, {1e17, 1e17 + 64}};
    for (const auto& c : cases) {
        image.fill(Qt::white);
        g.SetMonde(c.mini, c.mini, c.maxi, c.maxi);
        g.Draw();  // returns: no endless graduation loop
        EXPECT_FALSE(rowIs(g.LimiteCourbe.bottom, g.LimiteCourbe.left, g.LimiteCourbe.right, clWhite)) << c.maxi;
    }
}

TEST_F(DrawFixture, IncrementalPointsAndMarkersUseTheLastLayout)
{
    g.Trace = tCinet;
    g.quadrillage = false;
    g.SetMonde(0, 0, 1000, 1);
    g.Draw();
    const struct {
        int i;
        Color colour;
    } points[] = {{400, couleurLambda(400)}, {5, clBlack}, {779, clBlack}};
    for (const auto& p : points) {
        g.valeurX[p.i] = p.i;
        g.valeurY[p.i] = 0.5;
        g.TracePointCinet(p.i);
        const auto [x, y] = pixel(p.i, 0.5);
        EXPECT_TRUE(regionIs(x - 2, y - 2, x + 1, y + 1, p.colour)) << p.i;
        EXPECT_EQ(at(x + 2, y + 2), clWhite) << p.i;
    }
    g.TracePointCalc(600, 0.8);
    const auto [xc, yc] = pixel(600, 0.8);
    EXPECT_TRUE(regionIs(xc - 4, yc - 4, xc + 3, yc + 3, clRed));
    EXPECT_EQ(at(xc + 4, yc), clWhite);
    EXPECT_EQ(at(xc, yc + 4), clWhite);

    g.AjouteRepere(250, "ajout");
    ASSERT_EQ(g.ListeRepere.size(), 1u);
    EXPECT_EQ(g.ListeRepere[0]->Text, "ajout");
    const int xr = pixel(250, 0).first;
    int red = 0;
    for (int y = g.LimiteCourbe.top; y <= g.LimiteCourbe.bottom; ++y) red += at(xr, y) == clRed;
    const int height = g.LimiteCourbe.bottom - g.LimiteCourbe.top + 1;
    EXPECT_GT(red, height / 3);
    EXPECT_LT(red, height) << "a marker is dashed";

    image.fill(Qt::white);
    g.NbrePoints = 780;
    g.Draw();  // the marker again, and every point black
    EXPECT_GT(colouredInColumn(xr), height / 3);
    const auto [x4, y4] = pixel(400, 0.5);
    EXPECT_EQ(at(x4, y4), clBlack);
}

// The spectrum graph as the main window shows it, written to a PNG for a person to look at.
TEST(SpectrumPicture, RainbowCurveAxesAndCrosshairAtTheMainWindowSize)
{
    const Tspectro saved = spectro;
    spectro = Tspectro();
    QImage image(890, 380, QImage::Format_RGB32);
    platform::setScreenResolution(image);
    platform::Canvas canvas(&image);
    Tgraphe g;
    g.canvas = &canvas;
    g.LimiteFenetre = {0, 0, 890, 380};
    g.mondeX->nom = "Lambda";
    g.mondeX->unite = "nm";
    g.mondeY->nom = "A";
    g.SetMonde(spectro.MiniLambda(), 0, spectro.MaxiLambda, spectro.MaxiAbs);
    g.valeurY.fill(PasDeMesure);
    spectro.DebutLambda = 380;
    spectro.FinLambda = 780;
    for (int l = 380; l <= 780; ++l)
        g.valeurY[l] = 0.9 * std::exp(-std::pow((l - 520) / 45.0, 2)) + 0.5 * std::exp(-std::pow((l - 660) / 35.0, 2)) +
                       0.05;
    g.mondeY->maxi = g.MaxiY();
    g.Draw();
    const QString path = QDir(QStringLiteral(LUMETRA_TEST_OUTPUT)).filePath(QStringLiteral("spectre-890x380.png"));
    ASSERT_TRUE(image.save(path)) << path.toStdString();

    auto near = [&](int x, int y, Color c) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (platform::fromQColor(image.pixelColor(x + dx, y + dy)) == c) return true;
        return false;
    };
    for (int l : {450, 520, 580, 660}) {
        std::int32_t x, y;
        g.WindowXY(l, g.valeurY[l], x, y);
        // where the segments ending at l and at l + 1 meet
        EXPECT_TRUE(near(x, y, couleurLambda(l)) || near(x, y, couleurLambda(l + 1))) << l;
    }
    std::int32_t xc, yc;
    g.WindowXY(600, 0, xc, yc);
    EXPECT_EQ(std::make_pair(g.Xcroix, g.Ycroix), std::make_pair(xc, yc));
    EXPECT_TRUE(near(xc, yc - 4, clBlack));
    EXPECT_EQ(platform::fromQColor(image.pixelColor(xc + 4, yc)), clWhite) << "the cross inverts the axis it stands on";
    EXPECT_EQ(platform::fromQColor(image.pixelColor(xc + 8, yc)), clBlack);
    spectro = saved;
}
