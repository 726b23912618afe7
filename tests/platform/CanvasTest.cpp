#include "platform/Canvas.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// A small screen image, white, at the screen resolution.
struct CanvasFixture : ::testing::Test {
    QImage image{40, 30, QImage::Format_RGB32};
    Canvas canvas{&image};

    void SetUp() override
    {
        setScreenResolution(image);
        image.fill(Qt::white);
    }
    Color at(int x, int y) const { return fromQColor(image.pixelColor(x, y)); }
    int countNot(Color c) const
    {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) n += at(x, y) != c;
        return n;
    }
};

}  // namespace

TEST(CanvasColor, RedIsTheLowestByte)
{
    EXPECT_EQ(rgbColor(255, 0, 0), 0x0000FFu);
    EXPECT_EQ(rgbColor(0, 0, 255), 0xFF0000u);
    EXPECT_EQ(rgbColor(1, 2, 3), 1u + 256u * 2 + 65536u * 3);
    const QColor q = toQColor(rgbColor(255, 160, 0));
    EXPECT_EQ(q, QColor(255, 160, 0));
    EXPECT_EQ(fromQColor(q), rgbColor(255, 160, 0));
}

TEST_F(CanvasFixture, LineCoversBothEndsInThePenColour)
{
    canvas.setPenColor(clRed);
    canvas.moveTo(5, 10);
    canvas.lineTo(15, 10);
    EXPECT_EQ(at(5, 10), clRed);
    EXPECT_EQ(at(15, 10), clRed);
    EXPECT_EQ(at(4, 10), clWhite);
    EXPECT_EQ(at(16, 10), clWhite);
    EXPECT_EQ(countNot(clWhite), 11);
    EXPECT_EQ(canvas.penPos(), QPoint(15, 10));
}

TEST_F(CanvasFixture, DashedAndDottedLinesLeaveGapsSolidOnesDoNot)
{
    const struct {
        PenStyle style;
        bool gaps;
    } cases[] = {{PenStyle::Solid, false}, {PenStyle::Dash, true}, {PenStyle::Dot, true}};
    for (const auto& c : cases) {
        image.fill(Qt::white);
        canvas.setPenStyle(c.style);
        canvas.moveTo(0, 5);
        canvas.lineTo(39, 5);
        int drawn = 0;
        for (int x = 0; x < 40; ++x) drawn += at(x, 5) == clBlack;
        EXPECT_EQ(drawn < 40, c.gaps) << static_cast<int>(c.style);
        EXPECT_GT(drawn, 8) << static_cast<int>(c.style);
    }
}

// The crosshair and the scan-limit lines are erased by drawing them once more.
TEST_F(CanvasFixture, InvertingTwiceRestoresEveryPixel)
{
    for (int x = 0; x < 40; ++x)
        for (int y = 0; y < 30; ++y) image.setPixelColor(x, y, QColor((x * 37) % 256, (y * 53) % 256, (x * y) % 256));
    const QImage before = image.copy();
    for (int width : {1, 2, 3}) {
        for (PenStyle style : {PenStyle::Solid, PenStyle::Dot}) {
            for (int pass = 0; pass < 2; ++pass) {
                Canvas::Session session(canvas);
                canvas.setPenMode(PenMode::Not);
                canvas.setPenWidth(width);
                canvas.setPenStyle(style);
                canvas.setPenColor(pass == 0 ? clRed : clBlue);  // the colour plays no part
                canvas.moveTo(3, 15);
                canvas.lineTo(30, 15);
                canvas.moveTo(20, 2);
                canvas.lineTo(20, 28);
                canvas.moveTo(2, 2);
                canvas.lineTo(37, 25);
                if (pass == 0) {
                    EXPECT_NE(image, before) << width;
                }
            }
            EXPECT_EQ(image, before) << "width " << width << " style " << static_cast<int>(style);
        }
    }
}

// Lines are copied from a stroke made once per pen and extent; the picture must be the one
// QPainter strokes in place, wherever the line lies, whatever its style, in both modes, inside a
// session or not.
TEST(CanvasLines, EveryLineHasThePixelsQPainterGivesIt)
{
    QImage background(70, 60, QImage::Format_RGB32);
    for (int y = 0; y < background.height(); ++y)
        for (int x = 0; x < background.width(); ++x)
            background.setPixel(x, y, qRgb((x * 37) % 256, (y * 53) % 256, (x * y * 11) % 256));
    std::vector<std::pair<QPoint, QPoint>> lines;
    for (int dx = -6; dx <= 6; ++dx)
        for (int dy = -6; dy <= 6; ++dy) lines.push_back({QPoint(30 + dy, 25 - dx), QPoint(30 + dy + dx, 25 - dx + dy)});
    // Longer ones, across or down the whole image, at and past the edges.
    for (auto [a, b] : {std::pair{QPoint(3, 4), QPoint(35, 20)}, {QPoint(60, 50), QPoint(28, 55)}, {QPoint(0, 10), QPoint(5, 13)},
                        {QPoint(69, 59), QPoint(66, 57)}, {QPoint(-3, 30), QPoint(2, 31)}, {QPoint(67, 2), QPoint(72, -1)},
                        {QPoint(1, 58), QPoint(1, 59)}, {QPoint(5, 40), QPoint(60, 44)}, {QPoint(2, 45), QPoint(67, 45)},
                        {QPoint(66, 46), QPoint(3, 46)}, {QPoint(12, 0), QPoint(12, 59)}, {QPoint(13, 58), QPoint(13, 1)},
                        {QPoint(20, 3), QPoint(21, 57)}, {QPoint(0, 0), QPoint(69, 59)},
                        // from edge to edge and beyond, as the scan-limit and filter lines
                        {QPoint(25, 0), QPoint(25, 60)}, {QPoint(69, 0), QPoint(69, 60)}, {QPoint(0, 60), QPoint(0, 0)},
                        {QPoint(-1, 20), QPoint(-1, 40)}, {QPoint(70, 5), QPoint(70, 30)}, {QPoint(33, -5), QPoint(33, 70)},
                        {QPoint(-10, 33), QPoint(80, 33)}, {QPoint(5, -2), QPoint(9, 3)}, {QPoint(40, 58), QPoint(44, 62)},
                        {QPoint(-20, 10), QPoint(-14, 12)}, {QPoint(10, 50), QPoint(10, 75)}, {QPoint(60, 30), QPoint(90, 30)},
                        {QPoint(50, 10), QPoint(75, 40)}, {QPoint(30, 5), QPoint(30, -20)}, {QPoint(3, 57), QPoint(-9, 57)}})
        lines.push_back({a, b});

    const std::pair<PenStyle, Qt::PenStyle> styles[] = {
        {PenStyle::Solid, Qt::SolidLine}, {PenStyle::Dash, Qt::DashLine}, {PenStyle::Dot, Qt::DotLine}};
    for (int width : {1, 2, 3})
        for (const auto& [style, qtStyle] : styles)
            for (PenMode mode : {PenMode::Copy, PenMode::Not})
                for (bool session : {false, true}) {
                    QImage ours = background.copy(), theirs = background.copy();
                    Canvas c(&ours);
                    std::optional<Canvas::Session> open;
                    if (session) open.emplace(c);
                    c.setPenWidth(width);
                    c.setPenStyle(style);
                    c.setPenMode(mode);
                    c.setPenColor(rgbColor(200, 30, 90));
                    QPainter p(&theirs);
                    p.setPen(QPen(QColor(200, 30, 90), width, qtStyle, width > 1 ? Qt::RoundCap : Qt::SquareCap,
                                  Qt::RoundJoin));
                    if (mode == PenMode::Not) p.setCompositionMode(QPainter::RasterOp_NotDestination);
                    for (const auto& [a, b] : lines) {
                        c.moveTo(a.x(), a.y());
                        c.lineTo(b.x(), b.y());
                        p.drawLine(a, b);
                        EXPECT_EQ(c.penPos(), b);
                    }
                    p.end();
                    open.reset();
                    for (int y = 0; y < ours.height(); ++y)
                        for (int x = 0; x < ours.width(); ++x)
                            ASSERT_EQ(ours.pixel(x, y), theirs.pixel(x, y))
                                << "width " << width << " style " << static_cast<int>(style)
                                << (mode == PenMode::Not ? " inverting" : " copy") << (session ? " in a session" : "")
                                << " at " << x << "," << y;
                }
}

TEST_F(CanvasFixture, InvertedPixelIsTheComplement)
{
    image.setPixelColor(10, 10, QColor(10, 200, 255));
    canvas.setPenMode(PenMode::Not);
    canvas.moveTo(10, 10);
    canvas.lineTo(10, 10);
    EXPECT_EQ(at(10, 10), rgbColor(245, 55, 0));
}

TEST_F(CanvasFixture, RectanglesExcludeTheirRightAndBottomEdges)
{
    canvas.setPenColor(clRed);
    canvas.setBrushColor(clBlue);
    canvas.rectangle(2, 3, 8, 7);
    EXPECT_EQ(countNot(clWhite), 6 * 4);
    EXPECT_EQ(at(2, 3), clRed);
    EXPECT_EQ(at(7, 6), clRed);
    EXPECT_EQ(at(8, 6), clWhite);
    EXPECT_EQ(at(7, 7), clWhite);
    EXPECT_EQ(at(4, 5), clBlue);

    image.fill(Qt::white);
    canvas.setPenMode(PenMode::Not);  // a fill does not invert
    canvas.fillRect(10, 10, 18, 18);
    EXPECT_EQ(countNot(clWhite), 64);
    EXPECT_EQ(at(17, 17), clBlue);
    EXPECT_EQ(at(18, 17), clWhite);
}

TEST_F(CanvasFixture, InvertedRectangleComesBackWhenDrawnTwice)
{
    canvas.setPenMode(PenMode::Not);
    canvas.rectangle(2, 2, 12, 9);
    EXPECT_EQ(countNot(clWhite), 70);
    canvas.rectangle(2, 2, 12, 9);
    EXPECT_EQ(countNot(clWhite), 0);
}

TEST_F(CanvasFixture, TextIsOpaqueOverWhatIsBehindIt)
{
    QImage big(200, 60, QImage::Format_RGB32);
    setScreenResolution(big);
    big.fill(QColor(0, 0, 255));
    Canvas c(&big);
    c.setFontSize(12);
    c.setFontColor(clRed);
    c.setPenMode(PenMode::Not);  // text ignores the pen mode
    const QString text = QStringLiteral("Lambda(nm)");
    c.textOut(10, 5, text);
    const int w = c.textWidth(text), h = c.textHeight(text);
    ASSERT_GT(w, 20);
    ASSERT_GT(h, 8);
    int white = 0, red = 0;
    for (int y = 5; y < 5 + h; ++y)
        for (int x = 10; x < 10 + w; ++x) {
            const QColor p = big.pixelColor(x, y);
            EXPECT_NE(p, QColor(0, 0, 255)) << x << "," << y;
            white += p == Qt::white;
            red += p.red() > 200 && p.green() < 60;
        }
    EXPECT_GT(white, w * h / 2);
    EXPECT_GT(red, 10);
    EXPECT_EQ(big.pixelColor(9, 5 + h / 2), QColor(0, 0, 255));
    EXPECT_EQ(big.pixelColor(10 + w, 5 + h / 2), QColor(0, 0, 255));
}

// Texts drawn once are copied afterwards; every time, the picture must be the one QPainter
// gives: the white box, then the text in the font colour.
TEST(CanvasTexts, EveryTextHasThePixelsQPainterGivesIt)
{
    QImage background(160, 90, QImage::Format_RGB32);
    setScreenResolution(background);
    for (int y = 0; y < background.height(); ++y)
        for (int x = 0; x < background.width(); ++x)
            background.setPixel(x, y, qRgb((x * 37) % 256, (y * 53) % 256, (x * y * 11) % 256));
    const struct {
        int size;
        const char* face;
        Color colour;
    } fonts[] = {{8, "Mesurion", clBlack}, {12, "Mesurion", clBlack}, {16, "Arial Mesurion", clBlack},
                 {16, "Arial Mesurion", clRed}, {10, "DejaVu Serif", rgbColor(20, 120, 40)}};
    const QString texts[] = {QStringLiteral("0.25"), QStringLiteral("Lambda(nm)"), QStringLiteral("-1,5"),
                             QStringLiteral("Blanc en cours"), QStringLiteral("01:30:00"),
                             // glyphs reaching out of their box
                             QStringLiteral("j"), QStringLiteral("ƒ"), QStringLiteral("_")};
    const QPoint places[] = {{3, 2}, {40, 50}, {0, 0}, {150, 80}, {-4, 30}};
    for (const auto& f : fonts) {
        QImage ours = background.copy(), theirs = background.copy();
        Canvas c(&ours);
        c.setFontSize(f.size);
        c.setFontName(QString::fromLatin1(f.face));
        c.setFontColor(f.colour);
        QPainter p(&theirs);
        p.setFont(c.font());
        const QFontMetrics fm(c.font(), &theirs);
        for (int pass = 0; pass < 2; ++pass)
            for (const QString& t : texts)
                for (QPoint at : places) {
                    c.textOut(at.x(), at.y(), t);
                    p.fillRect(QRect(at.x(), at.y(), fm.horizontalAdvance(t), fm.height()), Qt::white);
                    p.setPen(toQColor(f.colour));
                    p.drawText(QPoint(at.x(), at.y() + fm.ascent()), t);
                }
        p.end();
        for (int y = 0; y < ours.height(); ++y)
            for (int x = 0; x < ours.width(); ++x)
                ASSERT_EQ(ours.pixel(x, y), theirs.pixel(x, y)) << f.size << " " << f.face << " at " << x << "," << y;
    }
}

TEST_F(CanvasFixture, FontSizeFollowsThePixelsPerInch)
{
    EXPECT_EQ(canvas.pixelsPerInch(), 96);
    canvas.setFontSize(16);
    const int at96 = canvas.textHeight(QStringLiteral("A"));
    QImage fine(40, 30, QImage::Format_RGB32);
    fine.setDotsPerMeterX(7559);  // 192 dpi
    fine.setDotsPerMeterY(7559);
    Canvas c(&fine);
    c.setFontSize(16);
    EXPECT_EQ(c.pixelsPerInch(), 192);
    EXPECT_NEAR(c.textHeight(QStringLiteral("A")), 2 * at96, 2);
    EXPECT_EQ(canvas.clipRect(), QRect(0, 0, 40, 30));
}

TEST_F(CanvasFixture, MissingFaceIsReplacedByTheSystem)
{
    canvas.setFontName(QStringLiteral("Mesurion"));
    canvas.setFontSize(10);
    EXPECT_GT(canvas.textWidth(QStringLiteral("A")), 0);
    canvas.textOut(2, 2, QStringLiteral("A"));
    EXPECT_GT(countNot(clWhite), 0);
}

// While no drawing call runs, nobody holds a painter on the image: the widget showing it can
// paint it.
TEST_F(CanvasFixture, NoPainterStaysOpenBetweenCalls)
{
    canvas.moveTo(0, 0);
    canvas.lineTo(10, 10);
    canvas.textOut(0, 0, QStringLiteral("x"));
    QPainter p;
    EXPECT_TRUE(p.begin(&image));
    p.end();
    {
        Canvas::Session session(canvas);
        canvas.lineTo(20, 20);
        EXPECT_TRUE(image.paintingActive());
    }
    EXPECT_FALSE(image.paintingActive());
}

// Paper cannot invert: the inverting pen draws in its colour instead of drawing nothing.
TEST(CanvasPaper, InvertingPenDrawsNormallyOnAPdf)
{
    QByteArray pdf;
    {
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        QPainter painter(&writer);
        Canvas c(&writer);
        c.attachPainter(&painter);
        c.setPenMode(PenMode::Not);
        c.setPenColor(clBlack);
        c.setPenWidth(20);
        c.moveTo(100, 100);
        c.lineTo(2000, 100);
        EXPECT_EQ(painter.compositionMode(), QPainter::CompositionMode_SourceOver);
    }
    EXPECT_TRUE(pdf.startsWith("%PDF"));
}
