// Drawing speed of the graph kernel.
#include <QImage>
#include <benchmark/benchmark.h>
#include <cmath>

#include "graph/Chromato.h"
#include "graph/Graphker.h"
#include "platform/Canvas.h"

namespace {

double valeur(int lambda) { return 1 + 0.8 * std::sin(lambda / 40.0); }

// A spectrum graph over the 2049 slots at full-screen size.
struct Graphe2049 {
    QImage image{1920, 1080, QImage::Format_RGB32};
    platform::Canvas canvas{&image};
    Tgraphe g;

    Graphe2049()
    {
        platform::setScreenResolution(image);
        g.canvas = &canvas;
        g.LimiteFenetre = {0, 0, 1920, 1080};
        g.mondeX->nom = "Lambda";
        g.mondeX->unite = "nm";
        g.mondeY->nom = "A";
        g.SetMonde(0, 0, 2048, 2);
        spectro.DebutLambda = 0;
        spectro.FinLambda = 2048;
    }
};

}  // namespace

// A full redraw of a spectrum measured at every one of the 2049 slots, at full-screen size.
static void BM_DrawSpectre2049(benchmark::State& state)
{
    Graphe2049 f;
    for (int l = 0; l < TailleVecteur; ++l) f.g.valeurY[l] = valeur(l);
    for (auto _ : state) {
        f.g.Draw();
        benchmark::DoNotOptimize(f.image.constBits());
    }
}
BENCHMARK(BM_DrawSpectre2049)->Unit(benchmark::kMillisecond);

// One new point of that spectrum as a scan measures it, drawn over the picture of the points
// before it. After the last slot the graph starts again empty, out of the timing.
static void BM_PointSpectre2049(benchmark::State& state)
{
    Graphe2049 f;
    int lambda = TailleVecteur;
    for (auto _ : state) {
        if (lambda == TailleVecteur) {
            state.PauseTiming();
            f.g.valeurY.fill(PasDeMesure);
            f.g.Draw();
            f.g.Draw();  // the characters measured in the face the first Draw leaves
            lambda = 0;
            state.ResumeTiming();
        }
        f.g.valeurY[lambda] = valeur(lambda);
        if (!f.g.TraceNouveauxPoints()) state.SkipWithError("the picture could not be carried on");
        ++lambda;
        benchmark::DoNotOptimize(f.image.constBits());
    }
}
BENCHMARK(BM_PointSpectre2049)->Unit(benchmark::kMicrosecond);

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
