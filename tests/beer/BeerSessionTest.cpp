// A whole calibration against the simulated instrument on the virtual clock: the main window
// connects, the Beer-Lambert window moves to the dye's band, zeroes, reads three standards
// whose concentration the operator sets in the cuvette, and reads back an unknown one.

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "beer/Beer.h"
#include "beer/ModeBeer.h"
#include "platform/Locale.h"
#include "platform/RadioGroup.h"
#include "platform/SpinEdit.h"
#include "tests/app/BoutBanc.h"
#include "tests/support/Nombres.h"

namespace {

bool recu(const std::vector<std::string>& lignes, const std::string& commande)
{
    std::string sansFin = commande;
    if (!sansFin.empty() && sansFin.back() == '\r') sansFin.pop_back();
    return std::find(lignes.begin(), lignes.end(), sansFin) != lignes.end();
}

}  // namespace

TEST(SessionBeer, ThreeStandardsAndAnUnknownAgainstTheSimulatedInstrument)
{
    platform::ScopedLocale virgule(',');
    bout::Banc b(bout::instrument(j6300));
    sim::Appareil& a = b.place(0.0);
    a.optique().setVitesseReaction(0);
    ASSERT_TRUE(b.connecte());

    b.m().BeerAction->trigger();
    QCoreApplication::processEvents();
    TBeerForm& f = *BeerForm;
    f.FormActivate();
    QTimer::singleShot(0, ModeBeerDlg, [] {
        ModeBeerDlg->ModeAcqRG->button(maBeer)->click();
        ModeBeerDlg->EditMaxBeer->setText(QStringLiteral("0,5"));
        ModeBeerDlg->OKBtn->click();
    });
    f.ModeBtn0->click();
    ASSERT_EQ(f.ModeAcq, maBeer);

    f.LambdaSE->setValue(590);
    f.MajBtn->click();
    EXPECT_TRUE(recu(b.commandes(), spectro.GotoLambda(590)));
    EXPECT_FALSE(f.ZeroBtn->isEnabled());
    b.avance(2100);
    ASSERT_TRUE(f.ZeroBtn->isEnabled());
    a.instrument().remplit(sim::Contenu::Solvant);
    f.ZeroBtn->click();
    EXPECT_TRUE(recu(b.commandes(), spectro.getSetZero()));

    auto cuve = [&a](double c) {
        a.optique().setConcentration(c);
        a.instrument().remplit(sim::Contenu::Echantillon);
    };
    for (const char* c : {"0,1", "0,2", "0,3"}) {
        cuve(nombreLu(std::string(c).replace(1, 1, ".")));
        f.ClavierEdit->setText(QString::fromLatin1(c));
        QTest::keyClick(f.ClavierEdit, Qt::Key_Return);
    }
    ASSERT_EQ(f.Graphe->NbrePoints, 3);
    // The dye's band gives about 1.04 in absorbance per unit of concentration at 590 nm.
    EXPECT_NEAR(f.Graphe->valeurY[0], 0.104, 0.002);
    EXPECT_NEAR(f.pente, 1.04, 0.02);
    ASSERT_FALSE(f.EnregistreBtn->isHidden());

    cuve(0.15);
    f.EnregistreBtn->click();
    ASSERT_EQ(f.NbreCalc, 1);
    EXPECT_NEAR(f.ConcCalc[0], 0.15, 0.002);
    // Without noise the standards sit exactly on the line.
    EXPECT_EQ(f.QualiteLabel->text(), QStringLiteral("pente = 1,04 ± 0 ; s = 0"));
    EXPECT_TRUE(b.prompts().messages().empty());
}
