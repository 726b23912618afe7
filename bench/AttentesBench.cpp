// What the waits' service costs and how soon it repaints: the main window shown (offscreen), one
// real-clock sleep of 1 s serviced as the program's are, and halfway through it a repaint of the
// plot asked for from another thread, as a window system's expose would ask for one.
//
// Counters: cpu_pct is the process's CPU time during the sleep against the sleep's length (what
// servicing it costs; an idle program's is near 0); wakes_per_s how many times a second the
// service came back to the clock (each time it was woken by something or the sleep was over);
// repaint_ms the time from the request to the plot's paint; overrun_ms how much longer than
// asked the sleep lasted (the last piece of work).
// Figures on a real display come from the test AttentesX11 (docs/ARCHITECTURE.md, "Waits").

#include <QCoreApplication>
#include <QEvent>
#include <benchmark/benchmark.h>
#include <atomic>
#include <chrono>
#include <ctime>
#include <thread>

#include "app/Fenetres.h"
#include "app/Specmain.h"
#include "instrument/Cfgspect.h"
#include "platform/Clock.h"
#include "platform/PaintBox.h"
#include "platform/Prompts.h"
#include "platform/ServiceAttentes.h"

namespace {

std::int64_t ns()
{
    using namespace std::chrono;
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

double secondesCpu() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

// Counts the times the service comes back to the clock and passes everything on.
struct Compteur : platform::Clock::Service {
    platform::Clock::Service& service;
    int reveils = 0;
    explicit Compteur(platform::Clock::Service& s) : service(s) {}
    void debut() override { service.debut(); }
    void pendant() override { service.pendant(); }
    void attends(std::int64_t ns) override
    {
        ++reveils;
        service.attends(ns);
    }
    void fin() override { service.fin(); }
};

// The time of the plot's next paint.
struct Peinture : QObject {
    std::int64_t aNs = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint && aNs == 0) aNs = ns();
        return false;
    }
};

void BM_SommeilServi(benchmark::State& state)
{
    platform::ScriptedPrompts prompts;
    spectro = Tspectro();
    creeFenetres();
    SpectreMain->resize(890, 477);
    SpectreMain->show();
    QCoreApplication::processEvents();
    platform::ServiceAttentes service;
    Compteur compteur(service);
    platform::Clock::setService(&compteur);
    platform::RealClock horloge;
    Peinture peinture;
    SpectreMain->PaintBox->installEventFilter(&peinture);

    double cpu = 0, duree = 0, repeint = 0, depasse = 0;
    int reveils = 0;
    for (auto _ : state) {
        QCoreApplication::processEvents();
        peinture.aNs = 0;
        compteur.reveils = 0;
        std::atomic<std::int64_t> demandeNs{0};
        std::thread demandeur([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            demandeNs = ns();
            QMetaObject::invokeMethod(SpectreMain->PaintBox, [] { SpectreMain->PaintBox->invalidate(); }, Qt::QueuedConnection);
        });
        const double c0 = secondesCpu();
        const std::int64_t t0 = ns();
        horloge.sleep(1000);
        const std::int64_t t1 = ns();
        cpu += secondesCpu() - c0;
        demandeur.join();
        duree += (t1 - t0) / 1e9;
        depasse += (t1 - t0) / 1e6 - 1000;
        reveils += compteur.reveils;
        if (peinture.aNs > demandeNs) repeint += (peinture.aNs - demandeNs) / 1e6;
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["cpu_pct"] = 100 * cpu / duree;
    state.counters["wakes_per_s"] = reveils / duree;
    state.counters["repaint_ms"] = repeint / n;
    state.counters["overrun_ms"] = depasse / n;

    platform::Clock::setService(nullptr);
    SpectreMain->PaintBox->removeEventFilter(&peinture);
    detruitFenetres();
    spectro = Tspectro();
}

}  // namespace

BENCHMARK(BM_SommeilServi)->Unit(benchmark::kMillisecond)->Iterations(5);
