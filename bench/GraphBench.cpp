// Drawing speed of the graph kernel.
#include <QImage>
#include <benchmark/benchmark.h>
#include <cmath>

#include "graph/Chromato.h"
#include "graph/Graphker.h"
#include "platform/Canvas.h"

// A full redraw of a spectrum measured at every one of the 2049 slots, at full-screen size.
static void BM_DrawSpectre2049(benchmark::State& state)
{
    QImage image(1920, 1080, QImage::Format_RGB32);
    platform::setScreenResolution(image);
    platform::Canvas canvas(&image);
    Tgraphe g;
    g.canvas = &canvas;
    g.LimiteFenetre = {0, 0, 1920, 1080};
    g.mondeX->nom = "Lambda";
    g.mondeX->unite = "nm";
    g.mondeY->nom = "A";
    g.SetMonde(0, 0, 2048, 2);
    spectro.DebutLambda = 0;
    spectro.FinLambda = 2048;
    for (int l = 0; l < TailleVecteur; ++l) g.valeurY[l] = 1 + 0.8 * std::sin(l / 40.0);
    for (auto _ : state) {
        g.Draw();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_DrawSpectre2049)->Unit(benchmark::kMillisecond);

static void BM_CouleurLambda380a780(benchmark::State& state)
{
    for (auto _ : state)
        for (int l = 380; l <= 780; ++l) benchmark::DoNotOptimize(couleurLambda(l));
}
BENCHMARK(BM_CouleurLambda380a780);

static void BM_FormatAxe(benchmark::State& state)
{
    Tmonde nombres;
    Tmonde heures;
    heures.isDate = true;
    heures.arrondi = 10;
    heures.formatDuree = "hh:mm:ss";
    double x = 0.125;
    for (auto _ : state) {
        benchmark::DoNotOptimize(nombres.FormatAxe(x));
        benchmark::DoNotOptimize(heures.FormatAxe(x * 1000));
        x += 0.25;
    }
}
BENCHMARK(BM_FormatAxe);
