#pragma once
// A graph drawn on a small white screen image at 96 pixels per inch, with the instrument object
// put back as it was after each test.

#include <QImage>
#include <gtest/gtest.h>

#include "graph/Graphker.h"
#include "platform/Canvas.h"

struct GraphFixture : ::testing::Test {
    Tspectro savedSpectro = spectro;
    QImage image;
    platform::Canvas canvas;
    Tgraphe g;

    explicit GraphFixture(int width = 400, int height = 300) : image(width, height, QImage::Format_RGB32)
    {
        platform::setScreenResolution(image);
        image.fill(Qt::white);
        canvas.setDevice(&image);
        g.canvas = &canvas;
        g.LimiteFenetre = {0, 0, width, height};
    }
    ~GraphFixture() override { spectro = savedSpectro; }

    // A spectrum graph over 300..900 nm and 0..1, with no measured slot.
    void spectrumGraph(int debut = 300, int fin = 900)
    {
        g.mondeX->nom = "Lambda";
        g.mondeX->unite = "nm";
        g.mondeY->nom = "A";
        g.SetMonde(300, 0, 900, 1);
        spectro.DebutLambda = debut;
        spectro.FinLambda = fin;
        g.valeurY.fill(PasDeMesure);
    }

    platform::Color at(int x, int y) const { return platform::fromQColor(image.pixelColor(x, y)); }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < image.width() && y < image.height(); }
    // The colour c somewhere within one pixel of (x, y): thick lines straddle their centre.
    bool near(int x, int y, platform::Color c) const
    {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (inside(x + dx, y + dy) && at(x + dx, y + dy) == c) return true;
        return false;
    }
    std::pair<int, int> pixel(double x, double y) const
    {
        std::int32_t xi, yi;
        g.WindowXY(x, y, xi, yi);
        return {xi, yi};
    }
};
