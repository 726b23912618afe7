// A whole kinetics run against the simulated instrument on the virtual clock: the main window
// connects, the kinetics window moves, zeroes and samples through it, and the samples follow the
// simulated sample's first-order fading.

#include <QAction>
#include <QCoreApplication>
#include <QPushButton>
#include <gtest/gtest.h>

#include "kinetics/Cinet.h"
#include "platform/SpinEdit.h"
#include "tests/app/BoutBanc.h"

TEST(CinetiqueBout, TwoSecondsOverTwoMinutesFollowTheReactionOfTheSample)
{
    bout::Banc b(bout::instrument(j6300));
    sim::Appareil& a = b.place();
    ASSERT_TRUE(b.connecte());
    b.m().CinetAction->trigger();
    ASSERT_NE(CinetiqueForm, nullptr);
    TCinetiqueForm& f = *CinetiqueForm;
    ASSERT_TRUE(f.isVisible());
    ASSERT_EQ(f.LambdaSE->value(), 600);
    ASSERT_EQ(f.DeltatMesure, 2);
    ASSERT_EQ(f.DureeMesure, 120);

    f.LambdaBtn->click();
    ASSERT_EQ(f.EtatAcq, eaReglageZero);
    EXPECT_EQ(a.instrument().cible(), 600);
    f.ZeroBtn->click();
    ASSERT_EQ(f.EtatAcq, eaAttente);

    // The operator puts the sample in: its reaction starts now.
    a.instrument().remplit(sim::Contenu::Echantillon);
    const double debutS = b.horloge.elapsedMs() / 1000.0;
    f.StartBtn->click();
    const std::int64_t limite = b.horloge.elapsedMs() + 300 * 1000;
    while (f.EtatAcq == eaEnCours && b.horloge.elapsedMs() < limite) {
        QCoreApplication::processEvents();
        b.m().liaison().VoieSerie.ProcessCommunications();
        b.horloge.advance(5);
    }
    ASSERT_EQ(f.EtatAcq, eaTerminee);

    const Tgraphe& g = *f.Graphe;
    ASSERT_EQ(g.NbrePoints, 62);
    for (int i = 0; i < 62; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(g.valeurX[i], 2 * i);
        // Read within the second after its whole second; the simulator's noise and the three
        // decimals of the reply on top.
        const double attendu = a.optique().absorbanceEchantillon(600, debutS + 2 * i + 0.5);
        EXPECT_NEAR(g.valeurY[i], attendu, 0.02);
    }
    // The fading is far above the noise: the sample holds less than half of what it started with.
    ASSERT_GT(a.optique().vitesseReaction(), 0);
    EXPECT_GT(g.valeurY[0], 0.5);
    EXPECT_LT(g.valeurY[61], 0.5 * g.valeurY[0]);
}
