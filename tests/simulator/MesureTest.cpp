// What the simulated instrument measures, read through its protocol on the virtual clock: blanks
// and spectra, currents, kinetics, saturation, and the auto cuvette that plays the operator.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "BancSim.h"
#include "tests/support/Nombres.h"

using sim::Contenu;
using sim::Modele;
using simtest::BancSim;
using simtest::lignesLues;

namespace {

// The texts of one model family, what the program sends to zero it, and its waits after a move.
struct Jeu {
    Modele modele;
    std::string lecture;
    std::string aller;
    std::vector<std::string> zero;
    int timeOutLambda;
    int filtres[2];
};

const Jeu Jeu6300{Modele::j6300, "A", "G", {"Z"}, 1200, {360, 1200}};
const Jeu Jeu6305{Modele::j6305, "A", "G", {"Z"}, 1200, {391, 551}};
const Jeu Jeu6315{Modele::j6315, "ABS", "GOTO", {}, 1200, {391, 551}};  // zeroed by hand: nothing is sent
const Jeu Jeu6320{Modele::j6320, "A", "G", {"Z"}, 2500, {360, 1200}};
const Jeu Jeu7300{Modele::j7300, "MEASURE WITH LAMP", "GOTO", {"MEASURE NO LAMP", "MEASURE WITH LAMP"}, 1200, {360, 1200}};

// The program's procedures, with its waits, reduced to what crosses the line.
class Session {
public:
    explicit Session(const Jeu& jeu, bool exact = true) : jeu_(jeu), banc(jeu.modele, std::nullopt, exact)
    {
        if (septMille()) banc.echange("CONNECT", 1000);
    }
    bool septMille() const { return jeu_.modele == Modele::j7300 || jeu_.modele == Modele::j7305; }

    // A reading: the request, then 100 ms steps until the reply line.
    double lit()
    {
        banc.ecrit(jeu_.lecture);
        std::string recu;
        for (int i = 0; i < 10 && recu.find('\r') == std::string::npos; ++i) recu += banc.attend(100);
        const std::vector<std::string> l = lignesLues(recu);
        return l.size() == 1 ? nombreLu(l[0].substr(0, l[0].find('\t'))) : -99;
    }
    // A short move: TimeOutLambda (twice near a filter wavelength), then 100 ms steps for "OK".
    void pas(int lambda, int pasLambda)
    {
        banc.ecrit(jeu_.aller + std::to_string(lambda));
        const bool filtre = lambda - jeu_.filtres[0] < pasLambda || lambda - jeu_.filtres[1] < pasLambda;
        std::string recu = banc.attend(jeu_.timeOutLambda * (filtre ? 2 : 1));
        for (int i = 0; i < 6 && recu != "OK"; ++i) recu += banc.attend(100);
        EXPECT_EQ(recu, "OK") << "short move to " << lambda;
    }
    // A long move: where does it stand, the move, then 1 s steps for "OK".
    void loin(int lambda)
    {
        lit();
        EXPECT_EQ(banc.echangeJusqua(jeu_.aller + std::to_string(lambda), "OK", 40000), "OK") << "long move to " << lambda;
    }
    void zero()
    {
        for (const std::string& z : jeu_.zero) banc.echange(z, jeu_.timeOutLambda);
        if (!septMille()) lit();
    }
    // Blanc: to the top of the range, zero, back below the start, then a reading at every step.
    std::map<int, double> blanc(int debut, int fin, int p)
    {
        loin(fin);
        zero();
        loin(debut - 2 * p);
        return balaye(debut - 2 * p, fin, p);
    }
    // Spectre: back below the start, then a reading at every step.
    std::map<int, double> spectre(int debut, int fin, int p)
    {
        loin(debut - 2 * p);
        return balaye(debut - 2 * p, fin, p);
    }
    std::map<int, double> balaye(int depuis, int fin, int p)
    {
        std::map<int, double> points;
        for (int l = depuis;; ) {
            points[l] = lit();
            if (l >= fin) break;
            l = std::min(l + p, fin);
            pas(l, p);
        }
        return points;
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
    auto courant = [&](const std::string& requete) { return nombreLu(lignesLues(banc.echange(requete, 1000)).at(0)); };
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
    s.loin(590);
    s.zero();
    s.banc.optique().setVitesseReaction(0.008);
    s.banc.instrument().remplit(Contenu::Echantillon);
    const std::int64_t t0 = s.banc.horloge.elapsedMs();
    const double a0 = s.banc.optique().absorbanceEchantillon(590, t0 / 1000.0);
    for (int i = 0; i < 3; ++i) {
        const double lue = s.lit();
        const double t = (s.banc.horloge.elapsedMs() - t0) / 1000.0;
        EXPECT_NEAR(lue, a0 * std::exp(-0.008 * t), 0.002) << t << " s";
        s.banc.attend(60000);
    }
    EXPECT_LT(s.lit(), 0.45 * a0);  // past three minutes more than half has faded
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
        s.loin(590);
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
    for (const Jeu* jeu : {&Jeu6300, &Jeu6305, &Jeu6315, &Jeu6320, &Jeu7300}) {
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
    s.loin(590);
    s.zero();
    EXPECT_EQ(s.banc.optique().contenu(), Contenu::Solvant);
    s.banc.attend(1000);
    EXPECT_NEAR(s.lit(), 0, 0.0005);  // a reading right after the zero: still the solvent
    s.banc.echange("G592", 2 * sim::Instrument::PauseOperateurMs);
    s.lit();  // however long after a move, a reading is part of a sweep
    s.banc.echange("G590", 1000);
    s.lit();
    EXPECT_EQ(s.banc.optique().contenu(), Contenu::Solvant);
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
    s.loin(400);
    EXPECT_EQ(s.banc.optique().contenu(), Contenu::Solvant);
}

TEST(CuveAuto, Scan7305BlankOnSolventThenSpectrumOnSample)
{
    BancSim banc(Modele::j7305);
    banc.instrument().setCuveAuto(true);
    banc.optique().setVitesseReaction(0);
    auto courants = [&](const std::string& requete, std::int64_t ms) {
        std::vector<double> v;
        for (const std::string& l : lignesLues(banc.echange(requete, ms))) v.push_back(nombreLu(l));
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
