// Wavelength moves, single readings and Stop on the link alone, against the simulated instrument
// on the virtual clock: what the instrument received, and when.

#include <gtest/gtest.h>

#include "tests/instrument/BancLiaison.h"

using liaisontest::BancLiaison;
using liaisontest::instrumentDe;
using liaisontest::Lignes;
using liaisontest::lignes;
using liaisontest::textes;

namespace {

// The absorbance text of the last reply the instrument sent.
double derniereAbsorbance(const sim::Appareil& a)
{
    std::string texte = a.texteEmis();
    if (!texte.empty() && texte.back() == '\r') texte.pop_back();
    texte = texte.substr(texte.rfind('\r') + 1);
    return StrToReel(texte.substr(0, texte.find('\t')));
}

}  // namespace

TEST(Lecture, getAbsorbanceReturnsTheReplyOrNothingAfterAboutOneSecond)
{
    struct Cas {
        const char* quoi;
        bool muet;
        TEtatSpectre etat;
    };
    for (const Cas& c : {Cas{"an answer", false, esAttente}, Cas{"silence", true, esAbsorbance}}) {
        SCOPED_TRACE(c.quoi);
        BancLiaison b(instrumentDe(j6300, 1));
        sim::Appareil& a = b.connecte();
        a.instrument().remplit(sim::Contenu::Echantillon);
        a.pannes().muet = c.muet;
        a.effaceTrafic();
        const std::int64_t debut = b.t();

        const double lu = b.liaison.getAbsorbance();

        const std::int64_t duree = b.t() - debut;
        EXPECT_EQ(b.etat, c.etat);
        EXPECT_EQ(textes(lignes(a.recus())), (Lignes{"A"}));
        if (c.muet) {
            EXPECT_EQ(lu, PasDeMesure);
            EXPECT_GE(duree, 900);
            EXPECT_LE(duree, 1100);
        } else {
            EXPECT_NE(lu, PasDeMesure);
            EXPECT_DOUBLE_EQ(lu, derniereAbsorbance(a));
            EXPECT_LT(duree, 500);
        }
    }
}

TEST(Lecture, AReadingThatComesLateIsStillTakenByTheNextLine)
{
    BancLiaison b(instrumentDe(j6300, 1));
    sim::Appareil& a = b.connecte();
    a.pannes().coupureMs = 1500;  // the reply's second half, with its CR, comes after the time-out
    EXPECT_EQ(b.liaison.getAbsorbance(), PasDeMesure);
    EXPECT_EQ(b.etat, esAbsorbance);
    b.horloge.advance(1000);
    b.liaison.VoieSerie.ProcessCommunications();
    EXPECT_EQ(b.etat, esAttente);
    EXPECT_DOUBLE_EQ(spectro.AbsCourante, derniereAbsorbance(a));
}

TEST(Deplacement, WithoutOkTheLongMoveWaitsOneSecondPer20NmAndAtLeastTen)
{
    struct Cas {
        int de, vers;
        int pasAttendus;
    };
    const Cas cas[] = {{320, 1000, 35}, {500, 520, 11}, {500, 700, 11}, {320, 760, 23}, {1000, 320, 35}};
    for (const Cas& c : cas) {
        SCOPED_TRACE(std::to_string(c.de) + " -> " + std::to_string(c.vers));
        BancLiaison b(instrumentDe(j6300, 1));
        sim::Appareil& a = b.connecte();
        b.liaison.SetLambdaLoin(c.de);
        ASSERT_NEAR(a.instrument().position(), c.de, 1e-9);
        a.pannes().sansOK = true;
        a.effaceTrafic();

        b.liaison.SetLambdaLoin(c.vers);

        const auto envoye = lignes(a.recus());
        ASSERT_GE(envoye.size(), 3u);
        // Where the instrument stands, the move, then at most two checks that it got there.
        EXPECT_EQ(envoye[0].texte, "A");
        EXPECT_EQ(envoye[1].texte, "G" + std::to_string(c.vers));
        EXPECT_LE(envoye.size(), 4u);
        for (std::size_t i = 2; i < envoye.size(); ++i) EXPECT_EQ(envoye[i].texte, "A");
        EXPECT_NEAR(static_cast<double>(envoye[2].aMs - envoye[1].aMs), c.pasAttendus * 1000.0, 1.0);
        EXPECT_EQ(spectro.LambdaCourante, c.vers);
        EXPECT_TRUE(spectro.stable);
        EXPECT_FALSE(b.liaison.gotoEnCours);
        EXPECT_FALSE(b.liaison.LambdaEnCours);
        // The hourglass given back.
        EXPECT_EQ(b.ecoute.sablier, 0);
    }
}

TEST(Deplacement, TheLongMoveReturnsWithTheOkAndAsksNothingMore)
{
    BancLiaison b(instrumentDe(j6300, 1));
    sim::Appareil& a = b.connecte();
    a.effaceTrafic();
    const std::int64_t debut = b.t();

    b.liaison.SetLambdaLoin(800);

    EXPECT_EQ(textes(lignes(a.recus())), (Lignes{"A", "G800"}));
    ASSERT_FALSE(a.emis().empty());
    // Back at the first one-second step after the "OK".
    const std::int64_t ok = a.emis().back().aMs;
    EXPECT_EQ(a.texteEmis().substr(a.texteEmis().size() - 2), "OK");
    EXPECT_GT(b.t(), ok);
    EXPECT_LE(b.t() - ok, 1000);
    EXPECT_NEAR(a.instrument().position(), 800, 1e-9);
    EXPECT_FALSE(b.liaison.gotoEnCours);
    EXPECT_GT(b.t() - debut, 3000);
}

TEST(Deplacement, TheShortMoveReturnsAtTheFirstPortStepAfterTheOk)
{
    struct Cas {
        TJenway modele;
        int lambda;
        std::int64_t duree;  // the move's own waits, then one port step
    };
    const Cas cas[] = {
        {j6300, 502, 1200 + 1200 + 100},  // near a filter wavelength for its whole range
        {j6305, 560, 1200 + 100},
        {j6305, 552, 1200 + 1200 + 100},  // within one step of its 551 nm filter
        {j6320, 520, 2500 + 2500 + 100},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(std::string(ModelesJenway[c.modele].nom) + " " + std::to_string(c.lambda));
        BancLiaison b(instrumentDe(c.modele, 1));
        sim::Appareil& a = b.connecte();
        ASSERT_EQ(b.etat, esAttente);
        a.effaceTrafic();
        const std::int64_t debut = b.t();

        b.liaison.SetLambdaProche(c.lambda);

        EXPECT_EQ(b.t() - debut, c.duree);
        EXPECT_EQ(textes(lignes(a.recus())), (Lignes{"G" + std::to_string(c.lambda)})) << "no reading check";
        EXPECT_EQ(spectro.LambdaDemandee, c.lambda);
        EXPECT_FALSE(b.liaison.gotoEnCours);
    }
}

TEST(Deplacement, WithoutOkTheShortMoveChecksThePositionAndSendsNoSecondMove)
{
    struct Cas {
        const char* quoi;
        int lambdasFausses;
        Lignes envoye;
        bool LambdaAtteinte;
    };
    const Cas cas[] = {
        {"replies at the requested wavelength: one check", 0, {"G520", "A"}, true},
        {"replies at another wavelength: two checks", 100, {"G520", "A", "A"}, false},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        BancLiaison b(instrumentDe(j6300, 1));
        sim::Appareil& a = b.connecte();
        a.pannes().sansOK = true;
        a.pannes().lambdaFausse = c.lambdasFausses;
        a.effaceTrafic();
        const std::int64_t debut = b.t();

        b.liaison.SetLambdaProche(520);

        const auto envoye = lignes(a.recus());
        EXPECT_EQ(textes(envoye), c.envoye);
        // The checks start once the six port steps have waited for the "OK" in vain.
        ASSERT_GE(envoye.size(), 2u);
        EXPECT_NEAR(static_cast<double>(envoye[1].aMs - debut), 2400 + 600, 10.0);
        EXPECT_EQ(spectro.LambdaCourante == 520, c.LambdaAtteinte);
        EXPECT_FALSE(b.liaison.LambdaEnCours);
        EXPECT_FALSE(b.liaison.gotoEnCours);
        // Then the pause before the next request.
        EXPECT_GE(b.t() - a.emis().back().aMs, 250);
        EXPECT_LT(b.t() - a.emis().back().aMs, 250 + 100);
    }
}

TEST(Stop, PastTheMiddleTheRangeEndsAtTheLastMeasuredWavelength)
{
    struct Cas {
        const char* quoi;
        TEtatSpectre etat;
        int dernierMesure;  // slots from DebutLambda on hold values up to here
        int enRoute;        // where the instrument was going
        int finAttendue;
    };
    const Cas cas[] = {
        {"spectrum past the middle", esSpectreEnCours, 600, 602, 600},
        {"spectrum before the middle", esSpectreEnCours, 540, 542, 700},
        {"spectrum at the middle", esSpectreEnCours, 550, 552, 700},
        {"spectrum with no point", esSpectreEnCours, 399, 400, 700},
        {"blank past the middle", esBlancEnCours, 650, 652, 650},
        {"blank before the middle", esBlancEnCours, 420, 422, 700},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        Tspectro s = instrumentDe(j6300, 1);
        s.DebutLambda = 400;
        s.FinLambda = 700;
        BancLiaison b(s);
        b.connecte();
        Vecteur& valeurs = c.etat == esSpectreEnCours ? b.spectre : spectro.AbsBlanc;
        valeurs.fill(PasDeMesure);
        for (int l = 396; l <= c.dernierMesure; l += 2) valeurs[l] = 0.1;
        b.liaison.debutEffectif = 396;
        spectro.LambdaCourante = c.enRoute;
        b.etat = c.etat;
        b.sur(1)->effaceTrafic();

        b.liaison.StopActionExecute();

        EXPECT_EQ(spectro.FinLambda, c.finAttendue);
        // The range's end edit follows.
        EXPECT_EQ(b.ecoute.finsRaccourcies,
                  c.finAttendue == 700 ? std::vector<int>{} : std::vector<int>{c.finAttendue});
        // The window's state table disables Stop at once.
        EXPECT_EQ(b.etat, esAttente);
        ASSERT_EQ(b.ecoute.fins.size(), 1u);
        EXPECT_EQ(b.ecoute.fins[0], std::make_pair(FinRun::arret, c.etat));
        EXPECT_TRUE(b.sur(1)->recus().empty()) << "Stop sends nothing";
        if (c.etat == esBlancEnCours) {
            EXPECT_TRUE(spectro.BlancFait()) << "the blank is completed";
        }
    }
}
