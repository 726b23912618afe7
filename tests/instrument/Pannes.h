#pragma once
// What the two fault tables share: the link's fault table (tests/instrument/PannesLiaisonTest.cpp)
// and the kinetics and Beer-Lambert windows' one (tests/app/PannesSuiteTest.cpp). The range of
// every run, the instrument with a blank of an earlier session, the link's own time-outs, how a
// run must end, and what was sent after Stop.

#include <QCoreApplication>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

#include "instrument/Cfgspect.h"
#include "platform/Clock.h"
#include "platform/PortSerie.h"
#include "simulator/SimLink.h"

namespace pannes {

// The range of every run of the tables: 500 to 540 nm by 2 nm; the 63xx runs start at 496 nm.
constexpr int Debut = 500;
constexpr int Fin = 540;
// Time the operator waits on a run that no longer moves before pressing Stop.
constexpr std::int64_t Patience = 20000;

// The longest each phase may wait, from the link's fixed timings: one-second deadlines (a little
// over 1000 ms on 55 ms ticks), 100 ms and 1000 ms steps, the pauses.
constexpr std::int64_t UneSeconde = 1100;
// After Stop, the wait under way runs out (a reading check's deadline) and the handlers go.
constexpr std::int64_t ApresStop = UneSeconde + 250;
// After the device goes, the port finds out at its next look (a one-second step at most).
constexpr std::int64_t ApresPerte = 1000 + 250;
// One more reading asked for, after a spoiled reply: the short move and its checks at most.
constexpr std::int64_t Reprise = 2 * 2500 + 600 + 2 * UneSeconde + 250;
// The line time of deluge's 3000 bytes at 1200 baud: 25 s.
constexpr std::int64_t Deluge = 26000;

// The instrument of every row, behind port 3, with a blank of an earlier session which every
// phase but the blank must leave alone: an absorbance, or on the 7305 a current.
inline Tspectro instrumentDe(TJenway modele)
{
    Tspectro s;
    s.Jenway = modele;
    s.ComNumberS = 3;
    s.DebutLambda = Debut;
    s.FinLambda = Fin;
    s.pasLambda = 2;
    s.AbsBlanc.fill(PasDeMesure);
    const double niveau = modele == j7305 ? 8000.0 : 0.0;
    for (int l = 300; l <= 600; ++l) s.AbsBlanc[l] = niveau + (l % 7 == 0 ? 0.0125 : 0.0);
    return s;
}

// The in-process instrument of a row: the optics of lumetra-sim --noise 0, so that both ways read
// the same values; perteA takes the clock's time when the device goes.
inline void prepareAppareil(sim::Appareil& a, const platform::Clock& horloge, std::int64_t& perteA)
{
    a.optique().setBruit(0);
    a.optique().setVitesseReaction(0);
    auto avant = a.instrument().surDebranchement;
    a.instrument().surDebranchement = [&horloge, &perteA, avant] {
        perteA = horloge.elapsedMs();
        if (avant) avant();
    };
}

// The faults of the tables, as each row switches them on the simulated instrument.
inline std::function<void(sim::Pannes&)> parasites(int octets, int reponses)
{
    return [=](sim::Pannes& p) {
        p.parasites = octets;
        p.reponsesParasitees = reponses;
    };
}
inline void echo(sim::Pannes& p) { p.echo = true; }
inline void muet(sim::Pannes& p) { p.muet = true; }
inline void deux(sim::Pannes& p) { p.deuxCaracteres = true; }
inline void lambdaFausse(sim::Pannes& p) { p.lambdaFausse = 3; }
inline void sansOK(sim::Pannes& p) { p.sansOK = true; }
inline void okCR(sim::Pannes& p) { p.okAvecCR = true; }
inline void okTard(sim::Pannes& p) { p.okRetardMs = 3000; }
inline void okDouble(sim::Pannes& p) { p.okRepeteMs = 1500; }
inline void sansCR(sim::Pannes& p) { p.sansCR = 1; }
inline void deluge(sim::Pannes& p) { p.deluge = 3000; }
inline void coupe(sim::Pannes& p) { p.coupureMs = 300; }
inline void parti(sim::Pannes& p) { p.debranchementApres = 0; }

// The event loop while the program waits for nothing of its own: the port's events delivered and
// the program's time moved on by pas(5) as long as encore() holds, until limiteMs pass or apres()
// says so.
inline void tourneTantQue(platform::PortSerie& port, const std::function<std::int64_t()>& t,
                          const std::function<void(std::int64_t)>& pas, const std::function<bool()>& encore,
                          std::int64_t limiteMs, const std::function<bool()>& apres)
{
    const std::int64_t fin = t() + limiteMs;
    while (encore() && t() < fin) {
        QCoreApplication::processEvents();
        port.ProcessCommunications();
        if (apres && apres()) return;
        if (!encore()) break;
        pas(5);
    }
}

enum class Issue { Seule, Stop, Perte };  // how the phase ends

// How a run ended, against how its row says it must.
struct FinDeRun {
    std::int64_t dureeMs;        // from its start to its end
    std::int64_t dureeJusteMs;   // what the run takes on a clean line
    std::int64_t armeA;          // when the fault struck
    std::optional<std::int64_t> stopA;
    bool stopActif;              // Stop could still be pressed: the run had not ended
};

// finA: when the run ended; perteA: when the device went (-1 while it is there), found out
// within ApresPerte and margePerteMs; margeMs: what the fault may add to a run that ends by itself.
inline void verifieFin(Issue issue, std::int64_t margeMs, std::int64_t finA, std::int64_t perteA,
                       std::int64_t margePerteMs, const FinDeRun& r)
{
    switch (issue) {
    case Issue::Seule:
        EXPECT_LE(r.dureeMs, r.dureeJusteMs + margeMs) << "ends by itself";
        break;
    case Issue::Stop:
        ASSERT_TRUE(r.stopA);
        EXPECT_TRUE(r.stopActif) << "the run had ended by itself before Stop";
        EXPECT_GE(*r.stopA - r.armeA, Patience);
        EXPECT_LE(finA - *r.stopA, ApresStop);
        break;
    case Issue::Perte:
        ASSERT_GE(perteA, 0);
        EXPECT_LE(finA - perteA, ApresPerte + margePerteMs);
        break;
    }
}

// Nothing reached the instrument after Stop (pressed at stopA).
inline void rienApresStop(const std::vector<sim::OctetTrace>& recus, std::int64_t stopA)
{
    std::string apres;
    for (const sim::OctetTrace& o : recus)
        if (o.envoyeA > stopA) apres += o.octet == '\r' ? '|' : o.octet;
    EXPECT_EQ(apres, "") << "sent after Stop";
}

}  // namespace pannes
