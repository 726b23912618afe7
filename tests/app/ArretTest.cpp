// Stop pressed while the handlers wait deep inside a move (an instrument that sends no "OK", so
// every short move ends with reading checks that let the window work): the run ends, nothing
// more goes to the instrument, and a blank started at once, while the old handlers are still
// on their way out, runs to its end.

#include <QAction>
#include <QCoreApplication>
#include <gtest/gtest.h>
#include <string>

#include "platform/SpinEdit.h"
#include "tests/app/BoutBanc.h"

TEST(Arret, StopDeepInsideAMoveSendsNothingMoreAndTheNextBlankRuns)
{
    for (const bool blancAussitot : {false, true}) {
        SCOPED_TRACE(blancAussitot ? "then Blanc at once" : "alone");
        bout::Banc b(bout::instrument(j7300, 500, 540));
        sim::Appareil& a = b.place(0.0);
        ASSERT_TRUE(b.connecte());
        b.blanc();
        ASSERT_TRUE(spectro.BlancFait());
        a.pannes().sansOK = true;

        TSpectreMain& m = b.m();
        m.SpectreAction->trigger();
        std::int64_t stopA = -1;
        bool stopActif = false;
        // Once a few points are in, the click comes during a reading check of a move: the
        // event loop runs only there.
        std::function<void()> sonde = [&] {
            if (grapheSpectre->valeurY[506] == PasDeMesure || !m.liaison().LambdaEnCours) {
                b.horloge.schedule(b.horloge.elapsedMs() + 10, sonde);
                return;
            }
            QMetaObject::invokeMethod(
                m.StopAction,
                [&] {
                    stopA = b.horloge.elapsedMs();
                    stopActif = m.StopAction->isEnabled();
                    m.StopAction->trigger();
                    if (blancAussitot) m.BlancAction->trigger();
                },
                Qt::QueuedConnection);
        };
        b.horloge.schedule(b.horloge.elapsedMs() + 10, sonde);
        b.laisseTourner();
        ASSERT_GE(stopA, 0);
        EXPECT_TRUE(stopActif);

        if (!blancAussitot) {
            b.avance(20000);
            EXPECT_EQ(b.etat(), esAttente);
            std::string apres;
            for (const sim::OctetTrace& o : a.recus())
                if (o.envoyeA > stopA) apres += o.octet == '\r' ? '|' : o.octet;
            EXPECT_EQ(apres, "");
            continue;
        }
        // The blank began inside the old handlers' wait; its replies are its own.
        b.laisseTourner();
        EXPECT_EQ(b.etat(), esAttente);
        EXPECT_TRUE(spectro.BlancFait());
        for (int l = 496; l <= 540; l += 2) EXPECT_NE(spectro.AbsBlanc[l], PasDeMesure) << l;
    }
}

// Beyond the end of the range the blank holds an older blank. An instrument that reports a
// wavelength past the end when Stop is pressed must not make the range longer.
TEST(Arret, StopNeverTakesTheRangeBeyondItsEnd)
{
    Tspectro s = bout::instrument(j6300, 500, 540);
    for (int l = 541; l <= 600; ++l) s.AbsBlanc[l] = 0.3;
    bout::Banc b(s);
    sim::Appareil& a = b.place(0.0);
    ASSERT_TRUE(b.connecte());
    b.m().BlancAction->trigger();
    b.laisseTourner(3600 * 1000, [&] {
        if (spectro.AbsBlanc[536] == PasDeMesure) return false;
        a.pannes().lambdaFausse = 1000;
        a.pannes().ecartLambda = 9;
        return true;
    });
    b.laisseTourner(10 * 1000);
    ASSERT_EQ(b.etat(), esBlancEnCours);
    ASSERT_GT(spectro.LambdaCourante, 540);
    b.m().StopAction->trigger();
    EXPECT_EQ(b.etat(), esAttente);
    EXPECT_EQ(spectro.FinLambda, 536);
    EXPECT_EQ(b.m().FinSE->value(), 536);
    for (int l = 541; l <= 600; ++l) EXPECT_EQ(spectro.AbsBlanc[l], 0.3) << l;
}

// While a run goes, an end moved by the operator may not come below where the instrument goes.
// Once it is over, by itself or by Stop, the end may again come down to 30 nm above the start,
// and Stop just after such a move takes the end that was measured.
TEST(Arret, TheEndOfTheRangeIsFreeAgainOnceTheRunIsOver)
{
    const struct {
        const char* cas;
        bool blanc;
        bool stop;
        int fin;  // the end once the run is over
    } table[] = {
        {"a blank that ends by itself", true, false, 594},
        {"a spectrum that ends by itself", false, false, 594},
        {"Stop in a blank", true, true, 580},
        {"Stop in a spectrum", false, true, 580},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(c.cas);
        bout::Banc b(bout::instrument(j6300, 500, 600));
        b.place(0.0);
        ASSERT_TRUE(b.connecte());
        if (!c.blanc) b.blanc();
        Vecteur& mesures = c.blanc ? spectro.AbsBlanc : grapheSpectre->valeurY;
        (c.blanc ? b.m().BlancAction : b.m().SpectreAction)->trigger();
        b.laisseTourner(3600 * 1000, [&] {
            if (mesures[580] == PasDeMesure) return false;
            b.m().FinSE->setValue(594);
            return true;
        });
        EXPECT_GT(b.m().FinSE->minValue(), 580) << "during the run";
        if (c.stop) b.m().StopAction->trigger();
        b.laisseTourner();
        ASSERT_EQ(b.etat(), esAttente);
        EXPECT_EQ(b.m().FinSE->value(), c.fin);
        EXPECT_EQ(spectro.FinLambda, c.fin);
        EXPECT_EQ(b.m().FinSE->minValue(), 530);
    }
}
