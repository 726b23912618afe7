// A kinetics run reaching the stand-in through the program's link: the save target "vers
// Mesurion" sends a new file, the next save a new page of it, each with the text the window
// built at that moment.

#include <QJsonObject>
#include <QToolButton>
#include <gtest/gtest.h>

#include "export/Const.h"
#include "export/Textes.h"
#include "kinetics/Cinet.h"
#include "tests/export/BancFenetresBus.h"
#include "tests/export/Donnees.h"
#include "tests/export/Operateur.h"
#include "tests/kinetics/BancCinet.h"

namespace {

// The constant dialog the window is about to show, left with this comment and confirmed.
std::unique_ptr<QTimer> confirme(TConstanteDlg& d, const QString& commentaire)
{
    return operateur::repond(d, [commentaire](TConstanteDlg& dlg) {
        operateur::boite(dlg, QStringLiteral("Commentaire"))->setText(commentaire);
        operateur::clique(dlg, QStringLiteral("OK"));
    });
}

}  // namespace

TEST(CinetiqueVersMesurion, TheSaveTargetSendsANewFileThenTheNextSaveANewPage)
{
    bus::BancFenetres envoi;
    cinet_test::Banc b;
    TCinetiqueForm& f = b.f();
    b.pilote.lecture = [](int n) { return 0.1 + 0.01 * n; };
    b.lance(3);
    b.prompts.answerInput(QStringLiteral("ajout d'acide"));
    f.RepereBtn->click();
    b.tourne(14000);
    f.StopBtn->click();
    ASSERT_EQ(b.etat(), eaTerminee);
    ASSERT_EQ(b.g().NbrePoints, 10);
    auto texte = [&] { return texteCollage(TexteCinetique(b.g(), b.constantes->valeurs(), provenanceCourante())); };

    const auto premier = confirme(*b.constantes, QStringLiteral("première série"));
    f.MesurionM->trigger();
    auto ordres = envoi.ordres(1);
    ASSERT_EQ(ordres.size(), 1u);
    const QString fichier = texte();
    EXPECT_EQ(ordres[0][QStringLiteral("commande")].toString(), QStringLiteral("CLIP|LOAD"));
    EXPECT_EQ(ordres[0][QStringLiteral("pressePapiers")].toString(), fichier);
    const QStringList l = donnees::decoupe(fichier);
    ASSERT_GE(l.size(), 8);
    EXPECT_EQ(l[0], QCoreApplication::applicationFilePath());
    EXPECT_TRUE(l[1].startsWith(QStringLiteral("Cinétique  "))) << l[1].toStdString();
    EXPECT_EQ(l[2], QStringLiteral("première série"));
    EXPECT_EQ(l.mid(3, 3), (QStringList{QStringLiteral("t\tA"), QStringLiteral("s\t"), QStringLiteral("0\t0.11")}));
    EXPECT_EQ(l.mid(l.size() - 3), (QStringList{QStringLiteral("&1 REPERE"), QStringLiteral("4\tajout d'acide"), QString()}));

    const auto second = confirme(*b.constantes, QStringLiteral("seconde série"));
    f.SaveBtn->click();
    ordres = envoi.ordres(2);
    ASSERT_EQ(ordres.size(), 2u);
    const QString page = texte();
    EXPECT_EQ(ordres[1][QStringLiteral("commande")].toString(), QStringLiteral("CLIP|ADD"));
    EXPECT_EQ(ordres[1][QStringLiteral("pressePapiers")].toString(), page);
    EXPECT_EQ(donnees::decoupe(page).value(2), QStringLiteral("seconde série"));

    EXPECT_TRUE(b.prompts.messages().empty()) << "no order was refused";
}
