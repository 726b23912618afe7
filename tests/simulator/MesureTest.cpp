// What the simulated instrument measures, read through its protocol on the virtual clock: blanks
// and spectra, currents, kinetics, saturation, and the auto cuvette that plays the operator.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "BancSim.h"

using sim::Contenu;
using sim::Modele;
using simtest::BancSim;
using simtest::lignesLues;

namespace {

// The texts of one model family, and what the program sends to zero it.
struct Jeu {
    Modele modele;
    std::string lecture;
    std::string aller;
    std::vector<std::string> zero;
};

const Jeu Jeu6300{Modele::j6300, "A", "G", {"Z"}};
const Jeu Jeu6305{Modele::j6305, "A", "G", {"Z"}};
const Jeu Jeu6315{Modele::j6315, "ABS", "GOTO", {}};  // zeroed by hand: nothing is sent
const Jeu Jeu7300{Modele::j7300, "MEASURE WITH LAMP", "GOTO", {"MEASURE NO LAMP", "MEASURE WITH LAMP"}};

class Session {
public:
    explicit Session(const Jeu& jeu, bool exact = true) : jeu_(jeu), banc(jeu.modele, std::nullopt, exact)
    {
        if (jeu.modele == Modele::j7300 || jeu.modele == Modele::j7305) banc.echange("CONNECT", 1000);
    }

    void va(int lambda) { EXPECT_EQ(banc.echangeJusqua(jeu_.aller + std::to_string(lambda), "OK"), "OK") << lambda; }
    double lit() { return banc.lit(jeu_.lecture); }
    double point(int lambda)
    {
        va(lambda);
        return lit();
    }
    void zero()
    {
        for (const std::string& z : jeu_.zero) banc.echange(z, 1200);
        lit();
    }
    // The program's blank: to the top of the range, zero, back below the start, then every step.
    std::map<int, double> blanc(int debut, int fin, int pas)
    {
        lit();
        va(fin);
        zero();
        lit();
        va(debut - 2 * pas);
        std::map<int, double> b;
        for (int l = debut - 2 * pas; l <= fin; l += pas) b[l] = point(l);
        return b;
    }
    // The program's spectrum: where does it stand, back below the start, then every step.
    std::map<int, double> spectre(int debut, int fin, int pas)
    {
        lit();
        std::map<int, double> s;
        for (int l = debut - 2 * pas; l <= fin; l += pas) s[l] = point(l);
        return s;
    }

    const Jeu& jeu_;
    BancSim banc;
};

}  // namespace

TEST(Mesure, SpectrumMinusBlankIsTheSampleAbsorbance)
{
    for (const sim::EchantillonType& e : sim::bibliotheque()) {
        SCOPED_TRACE(e.nom);
        Session s(Jeu6305);
        s.banc.optique().setEchantillon(e.nom);
        s.banc.optique().setVitesseReaction(0);
        const std::map<int, double> blanc = s.blanc(240, 700, 20);
        s.banc.instrument().remplit(Contenu::Echantillon);
        const std::map<int, double> spectre = s.spectre(240, 700, 20);
        for (const auto& [lambda, a] : spectre)
            EXPECT_NEAR(a - blanc.at(lambda), s.banc.optique().absorbanceEchantillon(lambda, 0), 0.0011) << lambda << " nm";
    }
}

TEST(Mesure, Currents7305GiveTheAbsorbanceTheProgramComputes)
{
    BancSim banc(Modele::j7305);
    banc.optique().setVitesseReaction(0);
    banc.echange("CONNECT", 1000);
    auto courant = [&](const std::string& requete) { return std::stod(lignesLues(banc.echange(requete, 1000)).at(0)); };
    const double obscurite = courant("MEASURE NO LAMP");
    for (int lambda : {230, 300, 450, 590, 900}) {
        ASSERT_EQ(banc.echange("GOTO" + std::to_string(lambda), 10000), "OK");
        banc.instrument().remplit(Contenu::Solvant);
        const double blanc = courant("MEASURE WITH LAMP");
        banc.instrument().remplit(Contenu::Echantillon);
        const double i = courant("MEASURE WITH LAMP");
        const double attendu = banc.optique().absorbanceEchantillon(lambda, 0);
        EXPECT_NEAR(-std::log10((i - obscurite) / (blanc - obscurite)), attendu, 1e-4) << lambda << " nm";
    }
}

TEST(Mesure, KineticsFollowsTheFirstOrderFading)
{
    Session s(Jeu6300);
    s.va(590);
    s.zero();
    s.banc.optique().setVitesseReaction(0.008);
    s.banc.instrument().remplit(Contenu::Echantillon);
    const double a0 = s.banc.optique().absorbanceEchantillon(590, s.banc.horloge.elapsedMs() / 1000.0);
    for (int t : {0, 60, 120}) {
        SCOPED_TRACE(t);
        const double lue = s.lit();
        EXPECT_NEAR(lue, a0 * std::exp(-0.008 * t), 0.002);
        s.banc.attend(60000 - 1000);
    }
}

TEST(Mesure, AboveSaturationReadingsPassTheProgramsLimitAndScatter)
{
    struct Cas {
        double concentration;
        bool sature;
        double dispersionMaxi;
    };
    for (const Cas& c : {Cas{0.3, false, 0.002}, Cas{5.0, true, 1.0}}) {
        Session s(Jeu6300, false);
        s.banc.optique().setVitesseReaction(0);
        s.va(590);
        s.zero();
        s.banc.optique().setConcentration(c.concentration);
        s.banc.instrument().remplit(Contenu::Echantillon);
        double mini = 10, maxi = -10;
        for (int i = 0; i < 10; ++i) {
            const double a = s.lit();
            mini = std::min(mini, a);
            maxi = std::max(maxi, a);
        }
        SCOPED_TRACE(c.concentration);
        EXPECT_EQ(mini > 2.5, c.sature);
        EXPECT_LE(maxi, 3.999);
        EXPECT_LE(maxi - mini, c.dispersionMaxi);
        if (c.sature) {
            EXPECT_GT(maxi - mini, 0.01);
        }
    }
}

// Blanc then Spectre with nobody to change cuvettes: the blank is taken on the solvent, the
// spectrum on the sample, and their difference is the sample's spectrum.
TEST(CuveAuto, BlankThenSpectrumSeesSolventThenSample)
{
    for (const Jeu* jeu : {&Jeu6300, &Jeu6315, &Jeu7300}) {
        SCOPED_TRACE(sim::fiche(jeu->modele).nom);
        Session s(*jeu);
        s.banc.instrument().setCuveAuto(true);
        s.banc.optique().setVitesseReaction(0);
        // Left in from an earlier run: the zero puts the solvent back. The 6315 gets no zero
        // (the operator zeroes it by hand), so it starts from power-on, solvent in.
        if (!jeu->zero.empty()) s.banc.instrument().remplit(Contenu::Echantillon);
        const std::map<int, double> b = s.blanc(400, 700, 10);
        EXPECT_EQ(s.banc.optique().contenu(), Contenu::Solvant);
        for (int fois = 0; fois < 2; ++fois) {  // a second spectrum keeps the sample
            const std::map<int, double> spectre = s.spectre(400, 700, 10);
            EXPECT_EQ(s.banc.optique().contenu(), Contenu::Echantillon);
            for (const auto& [lambda, a] : spectre)
                EXPECT_NEAR(a - b.at(lambda), s.banc.optique().absorbanceEchantillon(lambda, 0), 0.0011) << lambda;
        }
    }
}

TEST(CuveAuto, ZeroPutsTheSolventBackAndAPauseBringsTheSample)
{
    Session s(Jeu6300);
    sim::Instrument& instrument = s.banc.instrument();
    instrument.setCuveAuto(true);
    std::vector<Contenu> changements;
    instrument.surChangementCuve = [&](Contenu c) { changements.push_back(c); };
    instrument.remplit(Contenu::Echantillon);
    s.va(590);
    s.zero();
    EXPECT_EQ(s.banc.optique().contenu(), Contenu::Solvant);
    s.banc.attend(1000);
    EXPECT_NEAR(s.lit(), 0, 0.0005);  // a reading right after the zero: still the solvent
    s.banc.attend(sim::Instrument::PauseOperateurMs);
    EXPECT_GT(s.lit(), 0.5);  // the operator has had time to put the sample in
    s.banc.attend(2000);
    EXPECT_GT(s.lit(), 0.5);
    s.banc.attend(2 * sim::Instrument::PauseOperateurMs);
    s.zero();
    EXPECT_EQ(changements, (std::vector<Contenu>{Contenu::Echantillon, Contenu::Solvant, Contenu::Echantillon, Contenu::Solvant}));

    // Off, the content stays what it was set to.
    instrument.setCuveAuto(false);
    s.banc.attend(2 * sim::Instrument::PauseOperateurMs);
    s.lit();
    s.va(400);
    EXPECT_EQ(s.banc.optique().contenu(), Contenu::Solvant);
}

TEST(CuveAuto, Scan7305BlankOnSolventThenSpectrumOnSample)
{
    BancSim banc(Modele::j7305);
    banc.instrument().setCuveAuto(true);
    banc.optique().setVitesseReaction(0);
    auto courants = [&](const std::string& requete, std::int64_t ms) {
        std::vector<double> v;
        for (const std::string& l : lignesLues(banc.echange(requete, ms))) v.push_back(std::stod(l));
        return v;
    };
    banc.echange("CONNECT", 1000);
    ASSERT_EQ(banc.echangeJusqua("GOTO700", "OK"), "OK");
    const double obscurite = courants("MEASURE NO LAMP", 1200).at(0);
    courants("MEASURE WITH LAMP", 1000);
    ASSERT_EQ(banc.echangeJusqua("GOTO380", "OK"), "OK");
    const std::vector<double> blanc = courants("SCAN:380:700:10", 20000);
    EXPECT_EQ(banc.optique().contenu(), Contenu::Solvant);
    const std::vector<double> spectre = courants("SCAN:380:700:10", 20000);
    EXPECT_EQ(banc.optique().contenu(), Contenu::Echantillon);
    ASSERT_EQ(blanc.size(), 33u);
    ASSERT_EQ(spectre.size(), 33u);
    for (std::size_t i = 0; i < blanc.size(); ++i) {
        const int lambda = 380 + 10 * int(i);
        EXPECT_NEAR(-std::log10((spectre[i] - obscurite) / (blanc[i] - obscurite)),
                    banc.optique().absorbanceEchantillon(lambda, 0), 1e-4)
            << lambda;
    }
}
