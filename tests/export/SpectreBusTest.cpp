// The main window's spectra reaching the stand-in through the program's link: a session against
// the simulated instrument (connection, blank, spectrum), Ctrl+R and the constant dialog; the
// stand-in finds on the clipboard, at each order, the text the window built for it.

#include <QApplication>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

#include "export/Const.h"
#include "export/Spectdde.h"
#include "export/Textes.h"
#include "graph/Graphker.h"
#include "instrument/Cfgspect.h"
#include "platform/Locale.h"
#include "platform/PaintBox.h"
#include "tests/app/BoutBanc.h"
#include "tests/export/BancFenetresBus.h"
#include "tests/export/Donnees.h"
#include "tests/export/Operateur.h"

namespace {

using donnees::decoupe;

// Ctrl+R over the main window; the operator reads the send choice, types the comment and a
// parameter, picks choix and confirms. The entries offered are returned. The order goes without
// a message box.
QStringList ctrlR(bout::Banc& b, const QString& commentaire, const QString& choix)
{
    const std::size_t boites = b.prompts().messages().size();
    QStringList vues;
    const auto reponse = operateur::repond(*ConstanteDlg, [&](TConstanteDlg& d) {
        vues = operateur::entrees(d);
        operateur::boite(d, QStringLiteral("Symbole"))->setText(QStringLiteral("C"));
        operateur::boite(d, QStringLiteral("Unité"))->setText(QStringLiteral("mol/L"));
        operateur::boite(d, QStringLiteral("Valeur"))->setText(QStringLiteral("0,01"));
        operateur::boite(d, QStringLiteral("Commentaire"))->setText(commentaire);
        operateur::clique(d, choix);
        operateur::clique(d, QStringLiteral("OK"));
    });
    QApplication::setActiveWindow(&b.m());
    QTest::keyClick(b.m().PaintBox, Qt::Key_R, Qt::ControlModifier);
    const auto m = b.prompts().messages();
    for (std::size_t i = boites; i < m.size(); ++i) ADD_FAILURE() << m[i].toStdString();
    return vues;
}

}  // namespace

TEST(SpectreVersMesurion, ASpectrumGoesAsANewFileThenOneOverTheSameRangeAsAColumnOfIt)
{
    platform::ScopedLocale virgule(donnees::localeFrancaise(','));
    bus::BancFenetres envoi;
    bout::Banc b(bout::instrument(j6300, 500, 560, 2));
    b.place();
    ASSERT_TRUE(b.connecte());
    b.blanc();
    b.spectre();
    ASSERT_EQ(b.etat(), esAttente);

    EXPECT_EQ(ctrlR(b, QStringLiteral("échantillon 1"), QStringLiteral("Nouveau fichier")),
              (QStringList{QStringLiteral("Nouveau &fichier"), QStringLiteral("Nouvelle &page")}));
    auto ordres = envoi.ordres(1);
    ASSERT_EQ(ordres.size(), 1u);
    const QString fichier =
        texteCollage(TexteNouveauSpectre(*grapheSpectre, spectro, ConstanteDlg->valeurs(), provenanceCourante()));
    EXPECT_EQ(ordres[0][QStringLiteral("commande")].toString(), QStringLiteral("CLIP|LOAD"));
    EXPECT_EQ(ordres[0][QStringLiteral("pressePapiers")].toString(), fichier);
    // Path, comment line, two title lines, the 31 wavelengths, the parameter block.
    const QStringList l = decoupe(fichier);
    ASSERT_EQ(l.size(), 4 + 31 + 4 + 1) << ::testing::PrintToString(l);
    EXPECT_EQ(l[0], QCoreApplication::applicationFilePath());
    EXPECT_TRUE(l[1].startsWith(QStringLiteral("échantillon 1 spectre "))) << l[1].toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^500\t\\d,\\d{3}$")).match(l[4]).hasMatch()) << l[4].toStdString();
    EXPECT_EQ(l.mid(35), (QStringList{QString(), QStringLiteral("C"), QStringLiteral("mol/L"), QStringLiteral("0,01"),
                                      QString()}));

    b.spectre();
    ASSERT_EQ(b.etat(), esAttente);
    EXPECT_EQ(ctrlR(b, QStringLiteral("échantillon 2"), QStringLiteral("Nouvelle colonne")),
              (QStringList{QStringLiteral("Nouveau &fichier"), QStringLiteral("Nouvelle &page"),
                           QStringLiteral("Nouvelle &colonne")}));
    ordres = envoi.ordres(2);
    ASSERT_EQ(ordres.size(), 2u);
    const QString colonne = texteCollage(TexteNouvelleColonne(*grapheSpectre, spectro, ConstanteDlg->valeurs(), 2));
    EXPECT_EQ(ordres[1][QStringLiteral("commande")].toString(), QStringLiteral("CLIP|ADDCOL"));
    EXPECT_EQ(ordres[1][QStringLiteral("pressePapiers")].toString(), colonne);
    const QStringList c = decoupe(colonne);
    ASSERT_EQ(c.size(), 4 + 31 + 1) << ::testing::PrintToString(c);
    EXPECT_EQ(c.mid(0, 4), (QStringList{QString(), QStringLiteral("A2\t"), QStringLiteral("\t"),
                                        QStringLiteral("échantillon 2\t")}));

}
