// The link's open state, which the kinetics and Beer-Lambert windows follow, from the search that
// finds the instrument until the device goes, and back once it is found again; on the link alone.

#include <gtest/gtest.h>

#include "tests/instrument/BancLiaison.h"

using liaisontest::BancLiaison;
using liaisontest::instrumentDe;

// The kinetics and Beer-Lambert windows stop their runs on LiaisonOuverte: it must turn false
// at the loss, whatever the window was doing, and only come back with the instrument.
TEST(LiaisonPerdue, TheLinkIsOpenFromTheSearchThatFindsTheInstrumentUntilTheLoss)
{
    BancLiaison b(instrumentDe(j6300, 3));
    sim::Appareil& a = b.place(3, sim::Modele::j6300);
    TLiaisonSpectro& l = b.liaison;
    EXPECT_FALSE(l.LiaisonOuverte());
    bool pendantLaRecherche = true;
    b.horloge.schedule(400, [&] { pendantLaRecherche = l.LiaisonOuverte(); });
    b.liaison.InitAppareil();
    ASSERT_EQ(b.etat, esAttente);
    EXPECT_FALSE(pendantLaRecherche);
    EXPECT_TRUE(l.LiaisonOuverte());

    // Lost while a reading is awaited, as the kinetics window asks for one.
    a.pannes().debranchementApres = 0;
    EXPECT_EQ(l.getAbsorbance(), PasDeMesure);
    EXPECT_FALSE(l.LiaisonOuverte());
    b.avance(100);
    EXPECT_EQ(b.etat, esTest);
    EXPECT_EQ(l.peripheriquePerdu(), QStringLiteral("sim:p3"));
    // Whatever it asks afterwards returns at once, without a value and without a state of its own.
    const std::int64_t t = b.horloge.elapsedMs();
    l.SetLambdaLoin(600);
    l.SetZeroProc();
    EXPECT_EQ(l.getAbsorbance(), PasDeMesure);
    EXPECT_EQ(b.horloge.elapsedMs(), t);
    EXPECT_EQ(b.etat, esTest);
    EXPECT_FALSE(l.LiaisonOuverte());

    a.rebranche();
    b.liaison.InitAppareil();
    ASSERT_EQ(b.etat, esAttente);
    EXPECT_TRUE(l.LiaisonOuverte());
    EXPECT_NE(l.getAbsorbance(), PasDeMesure);
}
