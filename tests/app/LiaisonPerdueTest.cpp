// The instrument goes away in the middle of a scan: the run ends as Stop ends it, what was
// measured stays and can be saved, the window says which device was lost and offers
// "Connection", which finds the instrument again once it is back; a new blank then works.

#include <QAction>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "platform/SpinEdit.h"
#include "tests/app/BoutBanc.h"
#include "tests/support/Fichiers.h"

using bout::Banc;

TEST(LiaisonPerdue, MidScanThePointsStayTheWindowSaysSoAndConnectionFindsTheInstrumentAgain)
{
    struct Cas {
        TJenway modele;
        int perteApres;  // the device goes once this wavelength is measured
        int fin;         // FinLambda afterwards: shortened past the middle of 400..700, as by Stop
    };
    const Cas cas[] = {
        {j6300, 520, 700},
        {j6300, 640, 640},
        // The 7305 streams its scan: the program waits in the event loop, not in a wait of its own.
        {j7305, 640, 640},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(std::string(ModelesJenway[c.modele].nom) + " " + std::to_string(c.perteApres));
        Banc b(bout::instrument(c.modele));
        sim::Appareil& a = b.place(0.0);
        ASSERT_TRUE(b.connecte());
        b.blanc();
        ASSERT_TRUE(spectro.BlancFait());
        const Vecteur blanc = spectro.AbsBlanc;

        TSpectreMain& m = b.m();
        m.SpectreAction->trigger();
        Vecteur mesure{};
        b.laisseTourner(4 * 3600 * 1000, [&] {
            if (grapheSpectre->valeurY[c.perteApres] == PasDeMesure) return false;
            mesure = grapheSpectre->valeurY;
            a.instrument().debrancheMaintenant();
            return true;
        });
        b.laisseTourner(60 * 1000);
        b.avance(5000);

        EXPECT_EQ(b.etat(), esTest);
        EXPECT_FALSE(m.liaison().LiaisonOuverte());
        EXPECT_EQ(m.windowTitle(), QStringLiteral("Spectro Jenway non trouvé"));
        EXPECT_EQ(m.statusText(), QStringLiteral("Liaison perdue avec le spectro sim:spectro"));
        // The window shown again (after a dialog, another window) says it still.
        m.FormActivate();
        EXPECT_EQ(m.statusText(), QStringLiteral("Liaison perdue avec le spectro sim:spectro"));
        EXPECT_TRUE(m.ConnectBtn->isVisible());
        EXPECT_TRUE(m.connectMemo->isVisible());
        EXPECT_FALSE(m.StopAction->isEnabled());
        EXPECT_FALSE(m.BlancAction->isEnabled());
        // Measured before the loss, kept exactly; nothing stored after it.
        for (int l = 0; l < TailleVecteur; ++l) ASSERT_EQ(grapheSpectre->valeurY[l], mesure[l]) << l;
        EXPECT_EQ(spectro.FinLambda, c.fin);
        EXPECT_EQ(m.FinSE->value(), c.fin);

        // What was measured can be saved and sent.
        EXPECT_TRUE(m.FileSaveAs->isEnabled());
        EXPECT_TRUE(m.RegSaveAction->isEnabled());
        const QString nom = b.dossier.filePath(QStringLiteral("avant-la-perte.txt"));
        b.prompts().answerFile(nom);
        m.FileSaveAs->trigger();
        const std::vector<std::string> lignes = lignesFichier(nom);
        ASSERT_GT(lignes.size(), 3u);
        int points = 0;
        for (int l = 400; l <= c.fin; ++l) points += mesure[l] != PasDeMesure;
        EXPECT_EQ(lignes.size(), 3u + points);
        EXPECT_EQ(lignes.back().substr(0, 3), std::to_string(c.perteApres));

        // "Connection" while the device is still gone: a search that found nothing.
        m.ConnectBtn->click();
        EXPECT_EQ(b.etat(), esTest);
        EXPECT_EQ(m.statusText(), QStringLiteral("Cliquer sur le bouton Config."));
        EXPECT_FALSE(m.liaison().LiaisonOuverte());
        EXPECT_TRUE(m.ConnectBtn->isVisible());

        // Plugged back: found again, without restarting; a new blank runs to its end.
        a.rebranche();
        ASSERT_TRUE(b.connecte());
        EXPECT_TRUE(m.liaison().LiaisonOuverte());
        EXPECT_EQ(m.windowTitle(), QString::fromLatin1(ModelesJenway[c.modele].nom) + QStringLiteral(" : tracé de spectre pour Mesurion"));
        EXPECT_FALSE(m.ConnectBtn->isVisible());
        b.blanc();
        EXPECT_EQ(b.etat(), esAttente);
        EXPECT_TRUE(spectro.BlancFait());
        EXPECT_TRUE(m.SpectreAction->isEnabled());
        // Over the same range (zeroed at the same end), the same blank as before the loss.
        if (spectro.FinLambda == 700) {
            for (int l = 396; l <= 700; ++l) EXPECT_EQ(spectro.AbsBlanc[l], blanc[l]) << l;
        }
    }
}
