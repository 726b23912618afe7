// A Beer-Lambert calibration reaching the stand-in through the program's link: three standards
// and two unknown samples as a new file, then, one more sample measured, as a new page, each
// with the text the window built at that moment.

#include <QJsonObject>
#include <QToolButton>
#include <gtest/gtest.h>

#include "beer/Beer.h"
#include "export/Const.h"
#include "export/Textes.h"
#include "platform/Locale.h"
#include "tests/beer/BancBeer.h"
#include "tests/export/BancFenetresBus.h"
#include "tests/export/Donnees.h"
#include "tests/export/Operateur.h"

namespace {

// The text the window gives for what it holds now.
QString texte(TBeerForm& f)
{
    const InconnusBeer inconnus{f.ConcCalc.data(), f.AbsCalc.data(), f.NbreCalc};
    return texteCollage(TexteBeer(*f.Graphe, ConstanteDlg->valeurs(), provenanceCourante(), &inconnus));
}

// Save with the constant dialog left with a parameter and a comment, and confirmed.
void sauve(BancBeer& b)
{
    const auto reponse = operateur::repond(*ConstanteDlg, [](TConstanteDlg& d) {
        operateur::boite(d, QStringLiteral("Symbole"))->setText(QStringLiteral("T"));
        operateur::boite(d, QStringLiteral("Unité"))->setText(QStringLiteral("°C"));
        operateur::boite(d, QStringLiteral("Valeur"))->setText(QStringLiteral("20,5"));
        operateur::boite(d, QStringLiteral("Commentaire"))->setText(QStringLiteral("gamme étalon"));
        operateur::clique(d, QStringLiteral("OK"));
    });
    b.f().SaveBtn->click();
}

}  // namespace

TEST(BeerVersMesurion, TheCalibrationGoesAsANewFileThenAsANewPageWithTheSamplesMeasuredSince)
{
    platform::ScopedLocale virgule(',');
    bus::BancFenetres envoi;
    BancBeer b;
    b.troisEtalons();
    b.inconnu(0.5);
    b.inconnu(1.0);
    ASSERT_TRUE(b.f().MesurionM->isChecked());

    sauve(b);
    auto ordres = envoi.ordres(1);
    ASSERT_EQ(ordres.size(), 1u);
    const QString fichier = texte(b.f());
    EXPECT_EQ(ordres[0][QStringLiteral("commande")].toString(), QStringLiteral("CLIP|LOAD"));
    EXPECT_EQ(ordres[0][QStringLiteral("pressePapiers")].toString(), fichier);
    // Five header lines, the standards then the unknown samples, the parameter.
    const QStringList l = donnees::decoupe(fichier);
    ASSERT_EQ(l.size(), 5 + 5 + 4 + 1) << ::testing::PrintToString(l);
    EXPECT_EQ(l[0], QCoreApplication::applicationFilePath());
    EXPECT_TRUE(l[1].startsWith(QStringLiteral("Loi de Beer-Lambert "))) << l[1].toStdString();
    EXPECT_EQ(l.mid(2, 3), (QStringList{QStringLiteral("gamme étalon"), QStringLiteral("c\tA"), QStringLiteral("mol/L\t")}));
    EXPECT_EQ(l.mid(5, 5), (QStringList{QStringLiteral("0\t0.002"), QStringLiteral("0.1\t0.2"), QStringLiteral("0.2\t0.4"),
                                        QStringLiteral("0.25\t0.5"), QStringLiteral("0.5\t1")}));
    EXPECT_EQ(l.mid(10), (QStringList{QString(), QStringLiteral("T"), QStringLiteral("°C"), QStringLiteral("20,5"), QString()}));

    b.inconnu(0.3);
    sauve(b);
    ordres = envoi.ordres(2);
    ASSERT_EQ(ordres.size(), 2u);
    const QString page = texte(b.f());
    EXPECT_EQ(ordres[1][QStringLiteral("commande")].toString(), QStringLiteral("CLIP|ADD"));
    EXPECT_EQ(ordres[1][QStringLiteral("pressePapiers")].toString(), page);
    EXPECT_EQ(donnees::decoupe(page).value(10), QStringLiteral("0.15\t0.3"));

    EXPECT_TRUE(b.messages().empty()) << "no order was refused";
}
