#include "platform/PaintBox.h"

#include <QImage>
#include <gtest/gtest.h>

using platform::PaintBox;

namespace {

// A paint box whose owner paints it all red and counts its full redraws.
struct Fixture {
    PaintBox box;
    int redraws = 0;
    QSize paintedSize;

    Fixture()
    {
        box.resize(120, 80);
        box.OnPaint = [this](PaintBox* sender) {
            ++redraws;
            paintedSize = sender->image().size();
            sender->image().fill(Qt::red);
        };
    }
    // What the screen shows: grab() runs the paint event as an expose would.
    QColor shown(int x, int y) { return box.grab().toImage().pixelColor(x, y); }
};

}  // namespace

TEST(PaintBox, FirstExposeRedrawsThroughTheOwner)
{
    Fixture f;
    EXPECT_EQ(f.shown(10, 10), QColor(Qt::red));
    EXPECT_EQ(f.redraws, 1);
    EXPECT_EQ(f.paintedSize, QSize(120, 80));
}

TEST(PaintBox, DrawingBetweenRepaintsIsShownWithoutAFullRedraw)
{
    Fixture f;
    f.shown(0, 0);
    f.box.image().setPixelColor(5, 6, Qt::blue);
    f.box.update();
    EXPECT_EQ(f.shown(5, 6), QColor(Qt::blue));
    EXPECT_EQ(f.shown(7, 6), QColor(Qt::red));
    EXPECT_EQ(f.redraws, 1);
}

TEST(PaintBox, ResizeAndInvalidateRedrawTheWholePicture)
{
    Fixture f;
    f.shown(0, 0);
    f.box.resize(200, 150);
    EXPECT_EQ(f.box.image().size(), QSize(200, 150));
    EXPECT_EQ(f.shown(190, 140), QColor(Qt::red));
    EXPECT_EQ(f.redraws, 2);
    EXPECT_EQ(f.paintedSize, QSize(200, 150));

    f.box.image().setPixelColor(5, 6, Qt::blue);
    f.box.invalidate();
    EXPECT_EQ(f.shown(5, 6), QColor(Qt::red));
    EXPECT_EQ(f.redraws, 3);
}

TEST(PaintBox, RedrawNowPaintsTheImageAtOnce)
{
    Fixture f;
    f.box.redrawNow();
    EXPECT_EQ(f.redraws, 1);
    EXPECT_EQ(f.box.image().pixelColor(0, 0), QColor(Qt::red));
    f.shown(0, 0);
    EXPECT_EQ(f.redraws, 1);
}

TEST(PaintBox, CanvasDrawsOnTheCurrentImageAfterAResize)
{
    Fixture f;
    f.box.OnPaint = [](PaintBox* sender) {
        platform::Canvas& c = sender->canvas();
        c.setBrushColor(platform::clWhite);
        c.fillRect(0, 0, sender->width(), sender->height());
        c.setPenColor(platform::clBlue);
        c.moveTo(sender->width() - 1, 0);
        c.lineTo(sender->width() - 1, sender->height() - 1);
    };
    f.box.resize(300, 40);
    EXPECT_EQ(f.shown(299, 20), QColor(Qt::blue));
    EXPECT_EQ(f.shown(150, 20), QColor(Qt::white));
}
