// A scanned point is told to the window as soon as its reading is stored, before the link moves
// the instrument on and waits for it: the window draws it then, not a move later.

#include <gtest/gtest.h>
#include <vector>

#include "tests/instrument/BancLiaison.h"

using liaisontest::BancLiaison;
using liaisontest::Ecoute;
using liaisontest::instrumentDe;

namespace {

// Where the instrument's motor was heading each time a point was told.
struct EcouteCible : Ecoute {
    sim::Appareil* appareil = nullptr;
    std::vector<std::pair<int, int>> cibles;  // (wavelength told, the motor's target then)
    void pointStocke(int l) override
    {
        Ecoute::pointStocke(l);
        cibles.emplace_back(l, appareil->instrument().cible());
    }
};

}  // namespace

TEST(PointsLiaison, EachPointIsToldWhileTheInstrumentStillStandsOnIt)
{
    for (TJenway modele : {j6300, j6310, j7300}) {
        SCOPED_TRACE(ModelesJenway[modele].nom);
        BancLiaison b(instrumentDe(modele, 1));
        spectro.DebutLambda = 400;
        spectro.FinLambda = 440;
        spectro.pasLambda = 10;
        sim::Appareil& a = b.place(1, static_cast<sim::Modele>(modele));
        EcouteCible ecoute;
        ecoute.appareil = &a;
        b.liaison.setEcouteur(&ecoute);
        b.liaison.InitAppareil();
        ASSERT_EQ(b.etat, esAttente);

        a.instrument().remplit(sim::Contenu::Solvant);
        b.liaison.LanceBlanc();
        b.laisseTourner();
        ASSERT_TRUE(spectro.BlancFait());
        a.instrument().remplit(sim::Contenu::Echantillon);
        ecoute.cibles.clear();
        b.liaison.LanceSpectre(400, 440);
        b.laisseTourner();

        // The first word of each point comes with the motor still on it (the run starts two
        // steps below the range); the last point ends the run.
        std::vector<int> dits, cibles;
        for (const auto& [lambda, cible] : ecoute.cibles)
            if (dits.empty() || dits.back() != lambda) {
                dits.push_back(lambda);
                cibles.push_back(cible);
            }
        EXPECT_EQ(dits, (std::vector<int>{380, 390, 400, 410, 420, 430}));
        EXPECT_EQ(cibles, dits);
        EXPECT_NE(b.spectre[440], PasDeMesure);
    }
}
