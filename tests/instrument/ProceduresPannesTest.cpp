// Every fault of the simulated instrument, through a detection, a long move, a short move and
// single readings on the link alone: no crash, no wait beyond the link's time-outs, a consistent
// state afterwards.

#include <functional>
#include <gtest/gtest.h>

#include "tests/instrument/BancLiaison.h"
#include "tests/instrument/Pannes.h"

using liaisontest::BancLiaison;
using liaisontest::instrumentDe;

namespace {

struct Panne {
    const char* quoi;
    TJenway modele;
    std::function<void(sim::Pannes&)> regle;
    bool trouve;
    bool debranche = false;
};

// The longest each procedure may wait, from the fixed timings: one-second deadlines (a little
// over 1000 ms on 55 ms ticks), the 100 ms and 1000 ms steps, the pauses.
constexpr std::int64_t UneSeconde = pannes::UneSeconde;
constexpr std::int64_t MaxDetection63 = 500 + 2 * 14 * 100;
constexpr std::int64_t MaxDetection73 = UneSeconde;
// To 600 nm from anywhere between 198 and 1000 nm: at most 20 one-second steps, plus one.
constexpr std::int64_t MaxLoin = UneSeconde + 21 * 1000 + 2 * UneSeconde + 500;
constexpr std::int64_t MaxProche = 2 * 1200 + 6 * 100 + 2 * UneSeconde + 250;

}  // namespace

TEST(PannesProcedures, NoFaultCrashesTheLinkOrHoldsItBeyondItsTimeOuts)
{
    const Panne pannes[] = {
        {"echo", j6300, [](sim::Pannes& p) { p.echo = true; }, false},
        {"silent", j6300, [](sim::Pannes& p) { p.muet = true; }, false},
        {"two characters", j6300, [](sim::Pannes& p) { p.deuxCaracteres = true; }, false},
        {"wrong wavelength", j6300, [](sim::Pannes& p) { p.lambdaFausse = 3; }, true},
        {"no OK", j6300, [](sim::Pannes& p) { p.sansOK = true; }, true},
        {"OK with CR", j6300, [](sim::Pannes& p) { p.okAvecCR = true; }, true},
        {"garbage", j6300, [](sim::Pannes& p) { p.parasites = 4; }, true},
        {"replies cut in two", j6300, [](sim::Pannes& p) { p.coupureMs = 300; }, true},
        {"unplugged", j6300, [](sim::Pannes& p) { p.debranchementApres = 2; }, true, true},
        {"unplugged at once", j6300, [](sim::Pannes& p) { p.debranchementApres = 1; }, true, true},
        {"7305 echo", j7305, [](sim::Pannes& p) { p.echo = true; }, true},
        {"7305 silent", j7305, [](sim::Pannes& p) { p.muet = true; }, false},
        {"7305 no OK", j7305, [](sim::Pannes& p) { p.sansOK = true; }, true},
        {"7300 cut in two", j7300, [](sim::Pannes& p) { p.coupureMs = 300; }, true},
        {"7300 unplugged", j7300, [](sim::Pannes& p) { p.debranchementApres = 2; }, true, true},
    };
    for (const Panne& p : pannes) {
        SCOPED_TRACE(p.quoi);
        BancLiaison b(instrumentDe(p.modele, 1));
        sim::Appareil& a = b.place(1, static_cast<sim::Modele>(p.modele));
        p.regle(a.pannes());
        TLiaisonSpectro& l = b.liaison;

        auto duree = [&b](const std::function<void()>& f) {
            const std::int64_t debut = b.t();
            f();
            return b.t() - debut;
        };
        EXPECT_LE(duree([&] { l.InitAppareil(); }), p.modele <= genova ? MaxDetection63 : MaxDetection73);
        if (!p.trouve) {
            EXPECT_EQ(b.etat, esTest);
            EXPECT_FALSE(l.VoieSerie.isOpen());
            EXPECT_EQ(l.Hcommande, 0);
            // The window shows its "Connection" button.
            EXPECT_EQ(b.ecoute.trouve, std::optional<bool>(false));
            continue;
        }
        ASSERT_EQ(b.etat, esAttente);

        EXPECT_LE(duree([&] { l.SetLambdaLoin(600); }), MaxLoin);
        EXPECT_FALSE(l.gotoEnCours);
        double lu = 0;
        EXPECT_LE(duree([&] { lu = l.getAbsorbance(); }), UneSeconde);
        // A reply that is no number still ends the reading, without a value; a lost link
        // leaves the window as after a search that found nothing.
        EXPECT_TRUE(b.etat == esAttente || b.etat == esTest || (b.etat == esAbsorbance && lu == PasDeMesure));
        EXPECT_LE(duree([&] { l.SetLambdaProche(602); }), MaxProche);
        EXPECT_FALSE(l.gotoEnCours);
        EXPECT_FALSE(l.LambdaEnCours);
        EXPECT_LE(duree([&] { lu = l.getAbsorbance(); }), UneSeconde);
        EXPECT_TRUE(b.etat == esAttente || b.etat == esAbsorbance || (p.debranche && b.etat == esTest));

        EXPECT_EQ(l.VoieSerie.isOpen(), !p.debranche);
        if (p.debranche) {
            EXPECT_EQ(lu, PasDeMesure);
            // The window says which device was lost.
            EXPECT_EQ(l.peripheriquePerdu(), QStringLiteral("sim:p1"));
            ASSERT_FALSE(b.ecoute.fins.empty());
            EXPECT_EQ(b.ecoute.fins.back().first, FinRun::perte);
            EXPECT_EQ(b.etat, esTest);
        }
        // The port's end with the program.
        l.FormClose();
        EXPECT_FALSE(l.VoieSerie.isOpen());
    }
}
