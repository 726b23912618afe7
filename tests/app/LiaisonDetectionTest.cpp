// The search for the instrument over the ports, the port and model dialog, and the port's end
// when the main window closes, against simulated instruments on the virtual clock.

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <gtest/gtest.h>

#include "instrument/Choixspe.h"
#include "platform/PaintBox.h"
#include "platform/RadioGroup.h"
#include "platform/SpinEdit.h"
#include "tests/app/LiaisonBanc.h"

using liaisontest::Banc;
using liaisontest::instrumentDe;
using liaisontest::lignes;
using liaisontest::textes;

namespace {

using Lignes = std::vector<std::string>;

QString q(const char* s) { return QString::fromUtf8(s); }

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
        {j6300, {q("Recherche du spectro sur COM3"), q("Spectro trouvé sur COM3"), q("Jenway 6300")}},
        {j6310, {q("Recherche du spectro sur COM3"), q("Spectro trouvé sur COM3"), q("Jenway 6310")}},
        {genova, {q("Recherche du spectro sur COM3"), q("Spectro trouvé sur COM3"), q("Genova")}},
        {j7300, {q("Recherche du spectro sur COM3"), q("Jenway73xx 7300trouvé sur COM3"), q("Jenway 7300")}},
        {j7305, {q("Recherche du spectro sur COM3"), q("Jenway73xx 7305trouvé sur COM3"), q("Jenway 7305")}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(ModelesJenway[c.modele].nom);
        Banc b(instrumentDe(c.modele, 3));
        const auto modele = static_cast<sim::Modele>(c.modele);
        sim::Appareil& avant = b.place(1, modele);
        sim::Appareil& configure = b.place(3, modele);
        sim::Appareil& apres = b.place(5, modele);

        b.m().liaison().InitAppareil();

        EXPECT_EQ(b.etat(), esAttente);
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
        EXPECT_EQ(b.statuts, c.statuts);
        EXPECT_EQ(b.m().windowTitle(), QString::fromLatin1(ModelesJenway[c.modele].nom) + q(" : tracé de spectre pour Mesurion"));
        EXPECT_TRUE(b.m().ConnectBtn->isHidden());
        EXPECT_TRUE(b.m().connectMemo->isHidden());
        EXPECT_TRUE(b.m().ProgressBar1->isHidden());
        EXPECT_NE(b.m().liaison().Hcommande, 0);
        EXPECT_NE(b.m().liaison().Hgoto, 0);
        EXPECT_TRUE(b.m().liaison().VoieSerie.Tracing);
        EXPECT_TRUE(b.m().liaison().VoieSerie.Logging);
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
        Banc b(instrumentDe(c.modele, 4));
        const auto modele = static_cast<sim::Modele>(c.modele);
        b.ports.addIniEntries({{QStringLiteral("3"), QString()}});
        for (int n : {1, 2, 4}) b.place(n, modele).pannes().muet = true;
        b.place(5, modele).setOccupe(true);
        b.place(6, modele);
        b.place(8, modele);

        b.m().liaison().InitAppareil();

        EXPECT_EQ(b.etat(), esAttente);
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
        for (const QString& s : b.statuts)
            if (s.contains(q("non trouvé")) || s == q("Recherche du spectro sur COM6")) vus.push_back(s);
        EXPECT_EQ(vus, attendus);
        for (const QString& s : b.statuts) {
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
        Banc b(instrumentDe(j6300, 1));
        b.placeScript(1);
        b.scripts.repond = [&c](const std::string&) { return c.reponse; };
        sim::Appareil& suivant = b.place(2, sim::Modele::j6300);

        b.m().liaison().InitAppareil();

        EXPECT_EQ(b.etat(), c.etat);
        EXPECT_EQ(suivant.ouvertures() > 0, c.portTrouve == 2) << "the search stops at an answer or an echo";
        if (c.portTrouve) {
            EXPECT_EQ(spectro.ComNumberS, c.portTrouve);
        }
        if (c.portTrouve == 2) {
            EXPECT_EQ(b.scripts.ouvert, nullptr) << "the silent port is closed again";
        }
        if (c.message) {
            EXPECT_EQ(b.prompts().messages(),
                      std::vector<QString>{q("Spectro trouvé sur COM1\r\nmais réponse incorrecte : écho ?")});
            EXPECT_NE(std::find(b.statuts.begin(), b.statuts.end(), q("Spectro trouvé sur COM1 mais ?!")),
                      b.statuts.end());
            EXPECT_EQ(b.m().windowTitle(), q("Spectro Jenway non trouvé"));
            EXPECT_FALSE(b.m().liaison().VoieSerie.isOpen());
        } else {
            EXPECT_TRUE(b.prompts().messages().empty());
        }
    }
}

TEST(Detection, NoInstrumentAnywhereLeavesTheConnectionButtonAndConfig)
{
    Banc b(instrumentDe(j6300, 2));
    b.place(2, sim::Modele::j6300).pannes().muet = true;
    // A 7300 does not understand the 63xx dialogue.
    b.place(3, sim::Modele::j7300);

    b.m().liaison().InitAppareil();

    EXPECT_EQ(b.etat(), esTest);
    EXPECT_EQ(spectro.ComNumberS, 2) << "the configured port is kept";
    EXPECT_FALSE(b.m().liaison().VoieSerie.isOpen());
    EXPECT_EQ(b.m().liaison().Hcommande, 0);
    EXPECT_EQ(b.m().liaison().Hgoto, 0);
    EXPECT_EQ(b.m().windowTitle(), q("Spectro Jenway non trouvé"));
    EXPECT_EQ(b.m().statusText(), q("Cliquer sur le bouton Config."));
    EXPECT_FALSE(b.m().ConnectBtn->isHidden());
    EXPECT_FALSE(b.m().connectMemo->isHidden());
    EXPECT_TRUE(b.m().ProgressBar1->isHidden());
    EXPECT_TRUE(b.m().ConfigComAction->isEnabled());
    EXPECT_TRUE(b.m().ConfigComAction->isVisible());
    EXPECT_EQ(b.m().cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(textes(lignes(b.sur(3)->recus())), (Lignes{"A", "A"}));

    // "Connection" searches again, with the same port and model.
    b.sur(2)->pannes().muet = false;
    b.m().ConnectBtn->click();
    EXPECT_EQ(b.etat(), esAttente);
    EXPECT_EQ(spectro.ComNumberS, 2);
    EXPECT_TRUE(b.m().ConnectBtn->isHidden());
}

TEST(Detection, OnlyPortsOneToFiftyAreListedAndTried)
{
    Banc b(instrumentDe(j7300, 1));
    QStringList systeme;
    for (int i = 1; i <= 60; ++i) {
        const std::string nom = "d" + std::to_string(i);
        b.fournisseur.ajoute(nom, sim::Modele::j7300).pannes().muet = true;
        systeme << QString::fromStdString("sim:" + nom);
    }
    b.ports.setSystemDevices(systeme);

    ChoixSpectroDlg->FormActivate();
    QStringList attendus;
    for (int n = 1; n <= 50; ++n) attendus << QStringLiteral("COM%1").arg(n);
    EXPECT_EQ(ChoixSpectroDlg->Comports->items(), attendus);

    b.m().liaison().InitAppareil();
    EXPECT_EQ(b.etat(), esTest);
    for (int i = 1; i <= 60; ++i)
        EXPECT_EQ(b.fournisseur.cherche(QStringLiteral("d%1").arg(i))->ouvertures(), i <= 50 ? 1 : 0) << "d" << i;
}

TEST(Detection, TheDialogListsThePortsThatMayBeTriedAndTakesTheChoiceOnOK)
{
    struct Cas {
        const char* quoi;
        int configure;
        int choixPort;   // item to select before OK; -1: leave the preselection
        int choixModele;
        bool ok;
        int portAttendu;
        TJenway modeleAttendu;
        int preselection;
    };
    // Listed: COM1, COM3 (held by another program), COM5; COM2 is reserved, COM4 has no device.
    const Cas cas[] = {
        {"the configured port preselected", 5, -1, j6305, true, 5, j6305, 2},
        {"another port chosen", 5, 0, j7300, true, 1, j7300, 2},
        {"a configured port not listed: the first", 4, -1, j6300, true, 1, j6300, 0},
        {"cancel changes nothing", 5, 0, j7305, false, 5, j6310, 2},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        Banc b(instrumentDe(j6310, c.configure));
        b.place(1, sim::Modele::j6300);
        b.ports.addIniEntries({{QStringLiteral("2"), QString()}});
        b.place(3, sim::Modele::j6300).setOccupe(true);
        b.place(5, sim::Modele::j6300);
        TChoixSpectroDlg& d = *ChoixSpectroDlg;

        d.FormActivate();
        EXPECT_EQ(d.Comports->items(), (QStringList{"COM1", "COM3", "COM5"}));
        EXPECT_EQ(d.Comports->button(1)->toolTip(), QStringLiteral("sim:p3"));
        EXPECT_EQ(d.Comports->itemIndex(), c.preselection);
        EXPECT_EQ(d.JenwayRG->itemIndex(), j6310);

        if (c.choixPort >= 0) d.Comports->setItemIndex(c.choixPort);
        d.JenwayRG->setItemIndex(c.choixModele);
        if (c.ok)
            d.OKBtnClick();
        else
            d.reject();
        EXPECT_EQ(spectro.ComNumberS, c.portAttendu);
        EXPECT_EQ(spectro.Jenway, c.modeleAttendu);
        EXPECT_EQ(d.result(), c.ok ? QDialog::Accepted : QDialog::Rejected);
    }
}

TEST(Detection, WithNoPortListedOkKeepsThePortAndTakesTheModel)
{
    Banc b(instrumentDe(j6300, 7));
    ChoixSpectroDlg->FormActivate();
    EXPECT_EQ(ChoixSpectroDlg->Comports->count(), 0);
    EXPECT_EQ(ChoixSpectroDlg->Comports->itemIndex(), -1);
    ChoixSpectroDlg->JenwayRG->setItemIndex(j7305);
    ChoixSpectroDlg->OKBtnClick();
    EXPECT_EQ(spectro.ComNumberS, 7);
    EXPECT_EQ(spectro.Jenway, j7305);
}

TEST(Detection, ConfigTakesTheNewModelsRangeAndSearchesWithItsDialogue)
{
    struct Cas {
        bool ok;
        TEtatSpectre etat;
        int miniLambda;
    };
    for (const Cas c : {Cas{true, esAttente, 198}, Cas{false, esTest, 320}}) {
        SCOPED_TRACE(c.ok ? "OK" : "Cancel");
        Banc b(instrumentDe(j6300, 1));
        b.m().liaison().InitAppareil();  // nothing on the ports yet
        ASSERT_EQ(b.etat(), esTest);
        sim::Appareil& a = b.place(2, sim::Modele::j7305);

        // The dialog is modal: answer it once it shows.
        QTimer::singleShot(0, ChoixSpectroDlg, [&c] {
            TChoixSpectroDlg& d = *ChoixSpectroDlg;
            d.JenwayRG->setItemIndex(j7305);
            d.Comports->setItemIndex(d.Comports->items().indexOf(QStringLiteral("COM2")));
            d.Boutons->button(c.ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
        });
        b.m().ConfigComAction->trigger();

        EXPECT_EQ(b.etat(), c.etat);
        EXPECT_EQ(b.m().DebutSE->minValue(), c.miniLambda);
        EXPECT_EQ(grapheSpectre->mondeX->mini, c.miniLambda);
        EXPECT_EQ(a.ouvertures(), c.ok ? 1 : 0);
        if (c.ok) {
            EXPECT_EQ(spectro.ComNumberS, 2);
            EXPECT_EQ(textes(lignes(a.recus())), (Lignes{"CONNECT"}));
            EXPECT_EQ(b.m().statusText(), q("Jenway 7305"));
        }
    }
}

TEST(Detection, ClosingTheWindowSaysDisconnectToA7300OnlyAndWritesTraceAndLog)
{
    struct Cas {
        TJenway modele;
        Lignes apresConnexion;
    };
    const Cas cas[] = {{j7300, {"DISCONNECT"}}, {j7305, {}}, {j6300, {}}};
    for (const Cas& c : cas) {
        SCOPED_TRACE(ModelesJenway[c.modele].nom);
        Banc b(instrumentDe(c.modele, 1));
        sim::Appareil& a = b.connecte();
        ASSERT_EQ(b.etat(), esAttente);
        a.effaceTrafic();

        b.m().close();
        b.horloge.advance(100);

        EXPECT_EQ(textes(lignes(a.recus())), c.apresConnexion);
        EXPECT_FALSE(a.ouvert());
        EXPECT_TRUE(QFile::exists(b.dossier.filePath(QStringLiteral("Lumetra.TRC"))));
        EXPECT_TRUE(QFile::exists(b.dossier.filePath(QStringLiteral("Lumetra.LOG"))));
    }
}

TEST(Detection, AConnectionClickDuringTheSearchStartsNoSecondSearch)
{
    Banc b(instrumentDe(j6300, 1));
    sim::Appareil& muet = b.place(1, sim::Modele::j6300);
    muet.pannes().muet = true;
    sim::Appareil& a = b.place(2, sim::Modele::j6300);
    // The operator clicks again while the first port is being tried.
    b.horloge.schedule(1000, [&b] { QTimer::singleShot(0, b.m().ConnectBtn, &QPushButton::click); });

    b.m().liaison().InitAppareil();

    EXPECT_EQ(b.etat(), esAttente);
    EXPECT_EQ(muet.ouvertures(), 1);
    EXPECT_EQ(a.ouvertures(), 1);
    EXPECT_EQ(textes(lignes(muet.recus())), (Lignes{"A", "A"}));
}

TEST(Detection, OnceTheInstrumentIsFoundThePlotHasTheKeyboardForTheLetterShortcuts)
{
    Banc b(instrumentDe(j6300, 1));
    b.place(1, sim::Modele::j6300);
    b.m().show();
    QApplication::setActiveWindow(&b.m());
    b.m().ConnectBtn->setFocus();
    b.m().ConnectBtn->click();
    ASSERT_EQ(grapheSpectre->etatSpectre, esAttente);
    EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(b.m().PaintBox));
}
