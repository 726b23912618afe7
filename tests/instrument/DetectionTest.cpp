// The search for the instrument over the ports, on the link alone: the configured port first,
// then the others upwards; each model's line settings and greeting; what counts as an answer;
// the time a silent port holds the search; the status texts the link reports; the port closed
// when nothing answers. Simulated instruments and scripted devices on the virtual clock.

#include <QTimer>
#include <algorithm>
#include <gtest/gtest.h>

#include "tests/instrument/BancLiaison.h"

using liaisontest::BancLiaison;
using liaisontest::instrumentDe;
using liaisontest::lignes;
using liaisontest::Lignes;
using liaisontest::q;
using liaisontest::textes;

namespace {

bool famille63(TJenway j) { return j <= genova; }

// The reading request of the model, as the instrument receives it.
std::string requete(TJenway j) { return j == j6310 || j == j6315 ? "ABS" : famille63(j) ? "A" : "MEASURE WITH LAMP"; }

}  // namespace

TEST(Detection, TheConfiguredPortIsTriedFirstAndNoOtherIsOpenedWhenItAnswers)
{
    struct Cas {
        TJenway modele;
        std::vector<QString> statuts;
    };
    const Cas cas[] = {
        {j6300, {q("Recherche du spectro sur COM3"), q("Spectro trouvé sur COM3")}},
        {j6310, {q("Recherche du spectro sur COM3"), q("Spectro trouvé sur COM3")}},
        {genova, {q("Recherche du spectro sur COM3"), q("Spectro trouvé sur COM3")}},
        {j7300, {q("Recherche du spectro sur COM3"), q("Jenway73xx 7300trouvé sur COM3")}},
        {j7305, {q("Recherche du spectro sur COM3"), q("Jenway73xx 7305trouvé sur COM3")}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(ModelesJenway[c.modele].nom);
        BancLiaison b(instrumentDe(c.modele, 3));
        const auto modele = static_cast<sim::Modele>(c.modele);
        sim::Appareil& avant = b.place(1, modele);
        sim::Appareil& configure = b.place(3, modele);
        sim::Appareil& apres = b.place(5, modele);

        b.liaison.InitAppareil();

        EXPECT_EQ(b.etat, esAttente);
        EXPECT_EQ(spectro.ComNumberS, 3);
        EXPECT_EQ(avant.ouvertures(), 0);
        EXPECT_EQ(apres.ouvertures(), 0);
        EXPECT_EQ(configure.ouvertures(), 1);
        EXPECT_TRUE(configure.ouvert());
        EXPECT_TRUE(configure.reglagesConformes());
        EXPECT_EQ(configure.reglages().baud, famille63(c.modele) ? 1200 : 9600);
        EXPECT_EQ(configure.reglages().dataBits, famille63(c.modele) ? 7 : 8);
        EXPECT_EQ(configure.reglages().parity, famille63(c.modele) ? platform::Parity::Odd : platform::Parity::None);

        // The 63xx family is asked for a reading once the port has settled for 500 ms; the
        // 73xx family is greeted at once.
        const auto envoye = lignes(configure.recus());
        ASSERT_FALSE(envoye.empty());
        EXPECT_EQ(envoye[0].texte, famille63(c.modele) ? requete(c.modele) : "CONNECT");
        if (famille63(c.modele)) {
            EXPECT_GE(envoye[0].aMs, 500);
            EXPECT_LT(envoye[0].aMs, 520);
        } else {
            EXPECT_LT(envoye[0].aMs, 20);
            EXPECT_EQ(spectro.modelNumber, sim::fiche(modele).texteModele);
        }
        EXPECT_EQ(b.ecoute.statuts, c.statuts);
        // The window hides its "Connection" button and its progress bar on this.
        EXPECT_FALSE(b.ecoute.recherche);
        EXPECT_EQ(b.ecoute.trouve, std::optional<bool>(true));
        EXPECT_NE(b.liaison.Hcommande, 0);
        EXPECT_NE(b.liaison.Hgoto, 0);
        EXPECT_TRUE(b.liaison.VoieSerie.Tracing);
        EXPECT_TRUE(b.liaison.VoieSerie.Logging);
    }
}

TEST(Detection, PortsAreTriedUpwardsSkippingReservedAndHeldOnesUntilTheInstrument)
{
    struct Cas {
        TJenway modele;
        Lignes recuSurUnPortMuet;
        // How long a silent port holds the search (open to the next port's opening).
        std::int64_t dureeMuet;
    };
    const Cas cas[] = {
        {j6300, {"A", "A"}, 500 + 2 * 1400},
        {j7305, {"CONNECT"}, 1000},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(ModelesJenway[c.modele].nom);
        BancLiaison b(instrumentDe(c.modele, 4));
        const auto modele = static_cast<sim::Modele>(c.modele);
        b.ports.addIniEntries({{QStringLiteral("3"), QString()}});
        for (int n : {1, 2, 4}) b.place(n, modele).pannes().muet = true;
        b.place(5, modele).setOccupe(true);
        b.place(6, modele);
        b.place(8, modele);

        b.liaison.InitAppareil();

        EXPECT_EQ(b.etat, esAttente);
        EXPECT_EQ(spectro.ComNumberS, 6);
        EXPECT_EQ(b.sur(8)->ouvertures(), 0);
        EXPECT_EQ(b.sur(5)->ouvertures(), 0);
        // The configured port first, then upwards.
        std::vector<std::int64_t> debuts;
        for (int n : {4, 1, 2, 6}) {
            const auto envoye = lignes(b.sur(n)->recus());
            ASSERT_FALSE(envoye.empty()) << "COM" << n;
            debuts.push_back(envoye[0].aMs);
            if (n != 6) {
                EXPECT_EQ(textes(envoye), c.recuSurUnPortMuet) << "COM" << n;
            }
        }
        EXPECT_TRUE(std::is_sorted(debuts.begin(), debuts.end()));
        if (famille63(c.modele)) {
            const auto envoye = lignes(b.sur(1)->recus());
            EXPECT_EQ(envoye[1].aMs - envoye[0].aMs, 1400) << "the second request follows 14 rounds of 100 ms";
        }
        // A silent port holds the search for its whole dialogue, and no longer.
        EXPECT_NEAR(static_cast<double>(debuts[2] - debuts[1]), static_cast<double>(c.dureeMuet), 110.0);

        const std::vector<QString> attendus = {
            q("Spectro non trouvé sur COM4"), q("Spectro non trouvé sur COM1"), q("Spectro non trouvé sur COM2"),
            q("Spectro non trouvé sur COM5"), q("Recherche du spectro sur COM6")};
        std::vector<QString> vus;
        for (const QString& s : b.ecoute.statuts)
            if (s.contains(q("non trouvé")) || s == q("Recherche du spectro sur COM6")) vus.push_back(s);
        EXPECT_EQ(vus, attendus);
        for (const QString& s : b.ecoute.statuts) {
            EXPECT_FALSE(s.endsWith(q("COM3"))) << "the reserved port is never tried";
            EXPECT_NE(s, q("Recherche du spectro sur COM5")) << "a held port cannot be opened";
        }
    }
}

TEST(Detection, AReplyOfThreeCharactersIsTheInstrumentOneOfAnEchoAndTwoAreNothing)
{
    struct Cas {
        const char* quoi;
        QByteArray reponse;
        TEtatSpectre etat;
        int portTrouve;  // 0: none
        bool message;
    };
    const Cas cas[] = {
        {"three characters", "0.1\r", esAttente, 1, false},
        {"a reading", "0.123\t500\r", esAttente, 1, false},
        {"the request echoed", "A\r", esTest, 0, true},
        {"the echo among blanks", "\n A \r", esTest, 0, true},
        {"two characters", "AB\r", esAttente, 2, false},
        {"an acknowledgement alone", "OK", esAttente, 2, false},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        BancLiaison b(instrumentDe(j6300, 1));
        b.placeScript(1);
        b.scripts.repond = [&c](const std::string&) { return c.reponse; };
        sim::Appareil& suivant = b.place(2, sim::Modele::j6300);

        b.liaison.InitAppareil();

        EXPECT_EQ(b.etat, c.etat);
        EXPECT_EQ(suivant.ouvertures() > 0, c.portTrouve == 2) << "the search stops at an answer or an echo";
        if (c.portTrouve) {
            EXPECT_EQ(spectro.ComNumberS, c.portTrouve);
        }
        if (c.portTrouve == 2) {
            EXPECT_EQ(b.scripts.ouvert, nullptr) << "the silent port is closed again";
        }
        EXPECT_EQ(b.ecoute.trouve, std::optional<bool>(c.portTrouve != 0));
        if (c.message) {
            EXPECT_EQ(b.prompts.messages(),
                      std::vector<QString>{q("Spectro trouvé sur COM1\r\nmais réponse incorrecte : écho ?")});
            EXPECT_NE(std::find(b.ecoute.statuts.begin(), b.ecoute.statuts.end(), q("Spectro trouvé sur COM1 mais ?!")),
                      b.ecoute.statuts.end());
            EXPECT_FALSE(b.liaison.VoieSerie.isOpen());
        } else {
            EXPECT_TRUE(b.prompts.messages().empty());
        }
    }
}

TEST(Detection, NoInstrumentAnywhereClosesThePortAndASecondSearchFindsItOnTheSamePort)
{
    BancLiaison b(instrumentDe(j6300, 2));
    b.place(2, sim::Modele::j6300).pannes().muet = true;
    // A 7300 does not understand the 63xx dialogue.
    b.place(3, sim::Modele::j7300);

    b.liaison.InitAppareil();

    EXPECT_EQ(b.etat, esTest);
    EXPECT_EQ(spectro.ComNumberS, 2) << "the configured port is kept";
    EXPECT_FALSE(b.liaison.VoieSerie.isOpen());
    EXPECT_FALSE(b.liaison.LiaisonOuverte());
    EXPECT_EQ(b.liaison.Hcommande, 0);
    EXPECT_EQ(b.liaison.Hgoto, 0);
    // The window shows its "Connection" button, hides its progress bar and gives back the cursor.
    EXPECT_FALSE(b.ecoute.recherche);
    EXPECT_EQ(b.ecoute.trouve, std::optional<bool>(false));
    EXPECT_TRUE(b.liaison.peripheriquePerdu().isEmpty());
    EXPECT_EQ(textes(lignes(b.sur(3)->recus())), (Lignes{"A", "A"}));

    // The next search, with the same port and model.
    b.sur(2)->pannes().muet = false;
    b.liaison.InitAppareil();
    EXPECT_EQ(b.etat, esAttente);
    EXPECT_EQ(spectro.ComNumberS, 2);
    EXPECT_EQ(b.ecoute.trouve, std::optional<bool>(true));
}

TEST(Detection, OnlyPortsOneToFiftyAreTried)
{
    BancLiaison b(instrumentDe(j7300, 1));
    liaisontest::soixantePeripheriques(b.fournisseur, b.ports);

    b.liaison.InitAppareil();
    EXPECT_EQ(b.etat, esTest);
    for (int i = 1; i <= 60; ++i)
        EXPECT_EQ(b.fournisseur.cherche(QStringLiteral("d%1").arg(i))->ouvertures(), i <= 50 ? 1 : 0) << "d" << i;
}

TEST(Detection, ASearchAskedForDuringTheSearchStartsNoSecondOne)
{
    BancLiaison b(instrumentDe(j6300, 1));
    sim::Appareil& muet = b.place(1, sim::Modele::j6300);
    muet.pannes().muet = true;
    sim::Appareil& a = b.place(2, sim::Modele::j6300);
    // Asked again from the event loop while the first port is being tried, as a click would.
    bool demandee = false;
    b.horloge.schedule(1000, [&b, &demandee] {
        QTimer::singleShot(0, [&b, &demandee] {
            demandee = true;
            b.liaison.InitAppareil();
        });
    });

    b.liaison.InitAppareil();

    EXPECT_TRUE(demandee);
    EXPECT_EQ(b.etat, esAttente);
    EXPECT_EQ(muet.ouvertures(), 1);
    EXPECT_EQ(a.ouvertures(), 1);
    EXPECT_EQ(textes(lignes(muet.recus())), (Lignes{"A", "A"}));
}
