// Noise on the line in the middle of a blank or a spectrum: garbage before a few replies; on the
// 7305, whose scan streams its currents, a line without its carriage return run into the next
// one. Neither text is a number: the point is asked for again, and the run stores exactly what a
// run on a clean line stores.

#include <QAction>
#include <functional>
#include <vector>
#include <gtest/gtest.h>

#include "tests/app/BoutBanc.h"

namespace {

using bout::Banc;

struct Mesures {
    Vecteur blanc;
    Vecteur spectre;
};

// Blank then spectrum on a noise-free instrument; panne, when given, is switched on once the
// given phase has measured 500 nm.
Mesures session(TJenway modele, bool pendantLeBlanc, const std::function<void(sim::Pannes&)>& panne)
{
    Banc b(bout::instrument(modele));
    sim::Appareil& a = b.place(0.0);
    a.optique().setVitesseReaction(0);
    EXPECT_TRUE(b.connecte());
    bool arme = false;
    auto armeA500 = [&](const Vecteur& v) {
        return [&] {
            if (panne && !arme && v[500] != PasDeMesure) {
                panne(a.pannes());
                arme = true;
            }
            return false;
        };
    };
    b.m().BlancAction->trigger();
    b.laisseTourner(4 * 3600 * 1000, pendantLeBlanc ? armeA500(spectro.AbsBlanc) : std::function<bool()>());
    EXPECT_EQ(b.etat(), esAttente);
    b.m().SpectreAction->trigger();
    b.laisseTourner(4 * 3600 * 1000, pendantLeBlanc ? std::function<bool()>() : armeA500(grapheSpectre->valeurY));
    EXPECT_EQ(b.etat(), esAttente);
    EXPECT_EQ(arme, static_cast<bool>(panne));
    return {spectro.AbsBlanc, grapheSpectre->valeurY};
}

}  // namespace

TEST(BruitLigne, ABurstOfNoiseMidRunStoresExactlyWhatACleanLineGives)
{
    struct Cas {
        const char* quoi;
        TJenway modele;
        bool pendantLeBlanc;
        std::function<void(sim::Pannes&)> panne;
    };
    auto parasites = [](int octets, int reponses) {
        return [=](sim::Pannes& p) {
            p.parasites = octets;
            p.reponsesParasitees = reponses;
        };
    };
    auto sansCR = [](int reponses) { return [=](sim::Pannes& p) { p.sansCR = reponses; }; };
    const Cas cas[] = {
        {"6300 scan, garbage before three replies", j6300, false, parasites(4, 3)},
        {"6300 blank, garbage before three replies", j6300, true, parasites(4, 3)},
        {"6320 scan, always settled otherwise", j6320, false, parasites(3, 2)},
        {"7300 scan, garbage before three replies", j7300, false, parasites(4, 3)},
        {"7305 scan of currents, garbage before two", j7305, false, parasites(4, 2)},
        {"7305 blank of currents, a line run into the next", j7305, true, sansCR(1)},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        const Mesures propre = session(c.modele, c.pendantLeBlanc, {});
        const Mesures bruite = session(c.modele, c.pendantLeBlanc, c.panne);
        std::vector<int> ecarts;
        for (int l = 300; l <= 700; ++l)
            if (bruite.blanc[l] != propre.blanc[l] || bruite.spectre[l] != propre.spectre[l]) ecarts.push_back(l);
        EXPECT_TRUE(ecarts.empty()) << "first differing wavelength " << ecarts.front() << " of " << ecarts.size();
        for (int l = 400; l <= 700; l += 2) EXPECT_NE(bruite.spectre[l], PasDeMesure) << l;
    }
}
