// A whole 400-700 nm spectrum by 2 nm against the simulated instrument on the virtual clock:
// the program's CPU time per point, and the time the run takes against the floor its fixed
// timings set (the waits after each move).
//
// Counters: cpu_ms_point is the CPU time of the process per point (the in-process simulator
// included); run_s the virtual time of the run, from Spectre to the last point; sleep_s the part
// of it the program spent in its own sleeps (the rest is the event loop waiting for replies);
// floor_s the sum of the fixed waits after the moves (TimeOutLambda per point, twice near a
// filter wavelength, and the long move's first one-second step); ratio = run_s / floor_s.

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QPushButton>
#include <benchmark/benchmark.h>
#include <ctime>

#include "app/Fenetres.h"
#include "app/Specmain.h"
#include "graph/Graphker.h"
#include "instrument/Cfgspect.h"
#include "platform/Clock.h"
#include "platform/PaintBox.h"
#include "platform/PortMap.h"
#include "platform/Prompts.h"
#include "simulator/SimLink.h"

namespace {

bool enCours()
{
    return grapheSpectre->etatSpectre == esBlancEnCours || grapheSpectre->etatSpectre == esSpectreEnCours;
}

// The event loop between the program's own waits.
void laisseTourner(platform::VirtualClock& horloge)
{
    while (enCours()) {
        QCoreApplication::processEvents();
        SpectreMain->VoieSerie.ProcessCommunications();
        if (enCours()) horloge.advance(5);
    }
}

double secondesCpu() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

void BM_Spectre400a700(benchmark::State& state)
{
    const auto modele = static_cast<TJenway>(state.range(0));
    platform::VirtualClock horloge;
    platform::Clock::setCurrent(&horloge);
    platform::ScriptedPrompts prompts;  // OK and Yes to every box
    platform::PortMap ports;
    ports.setSystemDevices({});
    platform::PortMap::setCurrent(&ports);
    sim::FournisseurSim fournisseur;
    sim::Appareil& appareil = fournisseur.ajoute("banc", static_cast<sim::Modele>(modele));
    appareil.optique().setVitesseReaction(0);
    ports.addPortOption(QStringLiteral("1=") + appareil.peripherique());

    spectro = Tspectro();
    spectro.Jenway = modele;
    spectro.DebutLambda = 400;
    spectro.FinLambda = 700;
    spectro.pasLambda = 2;
    creeFenetres();
    SpectreMain->resize(890, 477);
    SpectreMain->show();
    SpectreMain->ConnectBtn->click();
    QCoreApplication::processEvents();
    appareil.instrument().remplit(sim::Contenu::Solvant);
    SpectreMain->BlancAction->trigger();
    laisseTourner(horloge);

    const bool filtre = LambdaFiltres[modele][1] == 1200;  // every wavelength counts as near a filter
    const int points = modele == j7305 ? 151 : 153;        // the 63xx runs start two steps below
    double cpu = 0, duree = 0, sommeil = 0;
    for (auto _ : state) {
        appareil.instrument().remplit(sim::Contenu::Echantillon);
        const double c0 = secondesCpu();
        const std::int64_t t0 = horloge.elapsedMs();
        const std::int64_t s0 = horloge.sleptMs();
        SpectreMain->SpectreAction->trigger();
        laisseTourner(horloge);
        cpu += secondesCpu() - c0;
        duree += (horloge.elapsedMs() - t0) / 1000.0;
        sommeil += (horloge.sleptMs() - s0) / 1000.0;
    }
    // The 7305 scans by itself: its floor is the instrument's own pace, not the program's.
    const double plancher = modele == j7305
                                ? 0
                                : ((points - 1) * (filtre ? 2 : 1) * spectro.TimeOutLambda() + 1000) / 1000.0;
    const auto n = static_cast<double>(state.iterations());
    state.counters["cpu_ms_point"] = 1000 * cpu / n / points;
    state.counters["run_s"] = duree / n;
    state.counters["sleep_s"] = sommeil / n;
    state.counters["floor_s"] = plancher;
    state.counters["ratio"] = plancher > 0 ? duree / n / plancher : 0;
    state.SetItemsProcessed(static_cast<std::int64_t>(n) * points);

    detruitFenetres();
    spectro = Tspectro();
    platform::PortMap::setCurrent(nullptr);
    platform::Clock::setCurrent(nullptr);
}

}  // namespace

BENCHMARK(BM_Spectre400a700)
    ->ArgName("modele")
    ->Arg(j6300)
    ->Arg(j6320)
    ->Arg(j7300)
    ->Arg(j7305)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
