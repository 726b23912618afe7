#include "export/Const.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>
#include <vector>

#include "export/Spectdde.h"
#include "graph/Graphker.h"
#include "instrument/Cfgspect.h"
#include "instrument/Pilote.h"
#include "platform/Locale.h"
#include "platform/Prompts.h"
#include "platform/RadioGroup.h"
#include "tests/export/Donnees.h"
#include "tests/export/Operateur.h"

using namespace donnees;
using namespace operateur;

namespace {

const QString F = QStringLiteral("Nouveau &fichier");
const QString P = QStringLiteral("Nouvelle &page");
const QString C = QStringLiteral("Nouvelle &colonne");

}  // namespace

TEST(ConstanteDlg, EachShowingSetsTheEntriesByModeAndColumnPermission)
{
    struct Cas {
        const char* quoi;
        TmodeMesurion mode;
        bool permis;
        QStringList avant;
        int choixAvant;
        QStringList apres;
        int choixApres;
        bool permisApres;
    };
    const Cas cas[] = {
        {"new file, column permitted: the third entry is added", rFichier, true, {F, P}, 1, {F, P, C}, 1, true},
        {"new file, no column: the selected third entry goes, the new last is selected", rFichier, false, {F, P, C}, 2,
         {F, P}, 1, false},
        {"new file, no column, first entry kept", rFichier, false, {F, P, C}, 0, {F, P}, 0, false},
        {"back to new file after columns: the second reads page again", rFichier, true, {F, C}, 0, {F, P, C}, 0, true},
        {"column mode: file or column, the column selected", rColonne, true, {F, P, C}, 2, {F, C}, 1, true},
        {"column mode with another range or step: a page instead", rColonne, false, {F, C}, 1, {F, P}, 1, false},
        {"page mode never offers the column", rPage, true, {F, P, C}, 2, {F, P}, 1, false},
        {"page mode after column mode", rPage, false, {F, C}, 1, {F, P}, 1, false},
    };
    for (const Cas& c : cas) {
        TConstanteDlg d;
        d.NewPageCB->setItems(c.avant);
        d.NewPageCB->setItemIndex(c.choixAvant);
        d.modeMesurion = c.mode;
        d.AddColPermis = c.permis;
        d.show();
        EXPECT_EQ(entrees(d), c.apres) << c.quoi;
        EXPECT_EQ(d.NewPageCB->itemIndex(), c.choixApres) << c.quoi;
        EXPECT_EQ(d.AddColPermis, c.permisApres) << c.quoi;
        EXPECT_EQ(d.modeMesurion, c.mode) << c.quoi << ": only OK changes the mode";
        for (int i = 0; i < d.NewPageCB->count(); ++i)
            EXPECT_EQ(d.NewPageCB->button(i)->accessibleName(), QString(c.apres[i]).remove(QLatin1Char('&')))
                << c.quoi;
        d.hide();
    }
}

TEST(ConstanteDlg, OkReadsTheValueWithTheLocaleSeparatorOnlyAndNeedsASymbol)
{
    struct Cas {
        char separateur;
        const char* symbole;
        const char* valeur;
        bool avecConstante;
        double valeurConst;
    };
    const Cas cas[] = {
        {',', "C", "0,01", true, 0.01},   {',', "C", " 2,5 ", true, 2.5},  {',', "C", "1e3", true, 1000},
        {',', "C", "0.5", false, 0},      {',', "C", "", false, 0},        {',', "C", "abc", false, 0},
        {',', "", "2", false, 2},         {'.', "C", "0.5", true, 0.5},    {'.', "C", "0,5", false, 0},
    };
    for (const Cas& c : cas) {
        platform::ScopedLocale locale(localeFrancaise(c.separateur));
        TConstanteDlg d;
        TFormDDE dde;
        d.avecConstante = !c.avecConstante;
        d.valeurConst = 99;
        d.NomConstEdit->setText(QString::fromUtf8(c.symbole));
        d.UniteConstEdit->setText(QStringLiteral("mol/L"));
        d.ValeurConstEdit->setText(QString::fromUtf8(c.valeur));
        clique(d, QStringLiteral("OK"));
        EXPECT_EQ(d.result(), QDialog::Accepted);
        const std::string quoi = std::string(c.symbole) + " = '" + c.valeur + "' with '" + c.separateur + "'";
        EXPECT_EQ(d.avecConstante, c.avecConstante) << quoi;
        EXPECT_DOUBLE_EQ(d.valeurConst, c.valeurConst) << quoi;

        // What the kinetics and Beer-Lambert texts add follows avecConstante, the value as typed.
        QStringList l{QStringLiteral("x")};
        dde.AjouteConst(l);
        const QStringList attendu = c.avecConstante ? QStringList{QStringLiteral("x"), QString(), QStringLiteral("C"),
                                                                  QStringLiteral("mol/L"), QString::fromUtf8(c.valeur)}
                                                    : QStringList{QStringLiteral("x")};
        EXPECT_EQ(l, attendu) << quoi;
    }
}

TEST(ConstanteDlg, TheSymbolTakesAtMostEightCharacters)
{
    TConstanteDlg d;
    d.show();
    QLineEdit* symbole = boite(d, QStringLiteral("Symbole"));
    ASSERT_NE(symbole, nullptr);
    QTest::keyClicks(symbole, QStringLiteral("abcdefghij"));
    EXPECT_EQ(symbole->text(), QStringLiteral("abcdefgh"));
    symbole->clear();
    QApplication::clipboard()->setText(QStringLiteral("123456789"));
    symbole->paste();
    EXPECT_EQ(symbole->text(), QStringLiteral("12345678"));
}

TEST(ConstanteDlg, ClosingWithoutOkKeepsModeAndParameterWhileTheBoxesKeepWhatWasTyped)
{
    struct Cas {
        const char* quoi;
        std::function<void(TConstanteDlg&)> ferme;
    };
    const Cas cas[] = {
        {"Abandon", [](TConstanteDlg& d) { clique(d, QStringLiteral("Abandon")); }},
        {"Escape", [](TConstanteDlg& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
        {"the window's close box", [](TConstanteDlg& d) { d.close(); }},
    };
    for (const Cas& c : cas) {
        platform::ScopedLocale virgule(localeFrancaise(','));
        TConstanteDlg d;
        d.AddColPermis = true;
        ASSERT_EQ(montre(d,
                         [](TConstanteDlg& d) {
                             boite(d, QStringLiteral("Symbole"))->setText(QStringLiteral("C"));
                             boite(d, QStringLiteral("Valeur"))->setText(QStringLiteral("0,01"));
                             boite(d, QStringLiteral("Commentaire"))->setText(QStringLiteral("essai 1"));
                             clique(d, QStringLiteral("Nouvelle page"));
                             clique(d, QStringLiteral("OK"));
                         }),
                  QDialog::Accepted);
        ASSERT_EQ(d.modeMesurion, rPage);
        ASSERT_TRUE(d.avecConstante);

        const int r = montre(d, [&c](TConstanteDlg& d) {
            boite(d, QStringLiteral("Valeur"))->setText(QStringLiteral("abc"));
            clique(d, QStringLiteral("Nouveau fichier"));
            c.ferme(d);
        });
        EXPECT_EQ(r, QDialog::Rejected) << c.quoi;
        EXPECT_EQ(d.modeMesurion, rPage) << c.quoi;
        EXPECT_TRUE(d.avecConstante) << c.quoi;
        EXPECT_DOUBLE_EQ(d.valeurConst, 0.01) << c.quoi;
        // Shown again: what the operator left is still there.
        montre(d, [&c](TConstanteDlg& d) {
            EXPECT_EQ(boite(d, QStringLiteral("Symbole"))->text(), QStringLiteral("C")) << c.quoi;
            EXPECT_EQ(boite(d, QStringLiteral("Valeur"))->text(), QStringLiteral("abc")) << c.quoi;
            EXPECT_EQ(boite(d, QStringLiteral("Commentaire"))->text(), QStringLiteral("essai 1")) << c.quoi;
            EXPECT_EQ(d.NewPageCB->itemIndex(), 0) << c.quoi;
            clique(d, QStringLiteral("Abandon"));
        });
    }
}

TEST(ConstanteDlg, TypicalSequenceOfSpectraFileThenPageOfferedThenColumnsUntilANewFile)
{
    BancEnvoi b;
    struct Pas {
        const char* quoi;
        bool memePlage;  // range and step of the last spectrum sent: what the main window permits
        QStringList vues;
        int choixVu;
        const char* choisie;  // accessible name of the entry the operator picks
        const char* ordre;
        TmodeMesurion mode;
        const char* ligne2;  // second line of the clipboard
        int choixApres;
    };
    const char* const spectre = "essai 1 spectre 14/12/2024 10:05:00";
    const Pas pas[] = {
        {"the first spectrum goes as a new file", false, {F, P}, 0, "Nouveau fichier", "CLIP|LOAD", rFichier, spectre, 1},
        {"same range: the column is offered, the page preselected", true, {F, P, C}, 1, "Nouvelle colonne",
         "CLIP|ADDCOL", rColonne, "A2\t", 2},
        {"from then on file or column, with the column selected", true, {F, C}, 1, "Nouvelle colonne", "CLIP|ADDCOL",
         rColonne, "A3\t", 1},
        {"until a new file is chosen", true, {F, C}, 1, "Nouveau fichier", "CLIP|LOAD", rFichier, spectre, 1},
        {"columns count again from the new file", true, {F, P, C}, 1, "Nouvelle colonne", "CLIP|ADDCOL", rColonne,
         "A2\t", 2},
        {"another range in column mode: a page", false, {F, P}, 1, "Nouvelle page", "CLIP|ADD", rPage, spectre, 1},
        {"page mode offers no column", true, {F, P}, 1, "Nouvelle page", "CLIP|ADD", rPage, spectre, 1},
        {"and a new file again", true, {F, P}, 1, "Nouveau fichier", "CLIP|LOAD", rFichier, spectre, 1},
    };
    for (const Pas& p : pas) {
        b.lien.commandes.clear();
        b.dlg.AddColPermis = p.memePlage;
        QStringList vues;
        int choixVu = -2;
        const int r = montre(b.dlg, [&](TConstanteDlg& d) {
            vues = entrees(d);
            choixVu = d.NewPageCB->itemIndex();
            boite(d, QStringLiteral("Commentaire"))->setText(QStringLiteral("essai 1"));
            clique(d, QString::fromUtf8(p.choisie));
            clique(d, QStringLiteral("OK"));
        });
        ASSERT_EQ(r, QDialog::Accepted) << p.quoi;
        b.dde.EnvoieDonnees();
        EXPECT_EQ(vues, p.vues) << p.quoi;
        EXPECT_EQ(choixVu, p.choixVu) << p.quoi;
        EXPECT_EQ(b.dlg.modeMesurion, p.mode) << p.quoi;
        EXPECT_EQ(b.lien.commandes, QStringList{QString::fromUtf8(p.ordre)}) << p.quoi;
        EXPECT_EQ(decoupe(QGuiApplication::clipboard()->text()).value(1), QString::fromUtf8(p.ligne2)) << p.quoi;
        EXPECT_EQ(b.dlg.NewPageCB->itemIndex(), p.choixApres) << p.quoi;
    }
}
