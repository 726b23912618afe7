// The main window's side of the search for the instrument: what it shows of the search the link
// reports, its "Connection" button, the port and model dialog, and the port's end when the main
// window closes, against simulated instruments on the virtual clock. The search itself is tested
// on the link alone (tests/instrument/DetectionTest.cpp).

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
#include <functional>
#include <gtest/gtest.h>

#include "instrument/Choixspe.h"
#include "platform/PaintBox.h"
#include "platform/RadioGroup.h"
#include "platform/SpinEdit.h"
#include "tests/app/LiaisonBanc.h"

using liaisontest::Banc;
using liaisontest::instrumentDe;
using liaisontest::lignes;
using liaisontest::Lignes;
using liaisontest::q;
using liaisontest::textes;

TEST(Detection, TheWindowShowsTheSearchAsTheLinkReportsIt)
{
    struct Cas {
        const char* quoi;
        TJenway modele;
        std::function<void(sim::Pannes&)> panne;
        std::vector<QString> statuts;  // the status line, from the search's start
        bool trouve;
        std::vector<QString> messages;
    };
    const auto aucune = [](sim::Pannes&) {};
    const auto trouve = [](TJenway j, const char* trouveSur) {
        const QString nom = QString::fromLatin1(ModelesJenway[j].nom);
        return std::vector<QString>{q("Recherche du spectro sur COM1"), q(trouveSur), nom};
    };
    const Cas cas[] = {
        {"found", j6300, aucune, trouve(j6300, "Spectro trouvé sur COM1"), true, {}},
        {"found", j6310, aucune, trouve(j6310, "Spectro trouvé sur COM1"), true, {}},
        {"found", genova, aucune, trouve(genova, "Spectro trouvé sur COM1"), true, {}},
        {"found", j7300, aucune, trouve(j7300, "Jenway73xx 7300trouvé sur COM1"), true, {}},
        {"found", j7305, aucune, trouve(j7305, "Jenway73xx 7305trouvé sur COM1"), true, {}},
        {"nothing anywhere", j6300, [](sim::Pannes& p) { p.muet = true; },
         {q("Recherche du spectro sur COM1"), q("Spectro non trouvé sur COM1"), q("Cliquer sur le bouton Config.")},
         false, {}},
        {"an echo", j6300, [](sim::Pannes& p) { p.echo = true; },
         {q("Recherche du spectro sur COM1"), q("Spectro trouvé sur COM1 mais ?!"), q("Cliquer sur le bouton Config.")},
         false, {q("Spectro trouvé sur COM1\r\nmais réponse incorrecte : écho ?")}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(std::string(c.quoi) + " " + ModelesJenway[c.modele].nom);
        Banc b(instrumentDe(c.modele, 1));
        c.panne(b.place(1, static_cast<sim::Modele>(c.modele)).pannes());

        b.m().liaison().InitAppareil();

        EXPECT_EQ(b.statuts, c.statuts);
        EXPECT_EQ(b.m().windowTitle(), c.trouve ? QString::fromLatin1(ModelesJenway[c.modele].nom) +
                                                      q(" : tracé de spectre pour Mesurion")
                                                : q("Spectro Jenway non trouvé"));
        EXPECT_EQ(b.prompts().messages(), c.messages);
        EXPECT_EQ(b.m().ConnectBtn->isHidden(), c.trouve);
        EXPECT_EQ(b.m().connectMemo->isHidden(), c.trouve);
        EXPECT_TRUE(b.m().ProgressBar1->isHidden());
        EXPECT_EQ(b.m().ConfigComAction->isEnabled(), !c.trouve);
        EXPECT_EQ(b.m().ConfigComAction->isVisible(), !c.trouve);
        EXPECT_EQ(b.m().cursor().shape(), Qt::ArrowCursor);
    }
}

TEST(Detection, ConnectionSearchesAgainWithTheSamePortAndModel)
{
    Banc b(instrumentDe(j6300, 2));
    b.place(2, sim::Modele::j6300).pannes().muet = true;
    b.m().liaison().InitAppareil();
    ASSERT_EQ(b.etat(), esTest);
    ASSERT_FALSE(b.m().ConnectBtn->isHidden());

    b.sur(2)->pannes().muet = false;
    b.m().ConnectBtn->click();
    EXPECT_EQ(b.etat(), esAttente);
    EXPECT_EQ(spectro.ComNumberS, 2);
    EXPECT_TRUE(b.m().ConnectBtn->isHidden());
}

TEST(Detection, TheDialogListsOnlyPortsOneToFifty)
{
    Banc b(instrumentDe(j7300, 1));
    liaisontest::soixantePeripheriques(b.fournisseur, b.ports);

    ChoixSpectroDlg->FormActivate();
    QStringList attendus;
    for (int n = 1; n <= 50; ++n) attendus << QStringLiteral("COM%1").arg(n);
    EXPECT_EQ(ChoixSpectroDlg->Comports->items(), attendus);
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
