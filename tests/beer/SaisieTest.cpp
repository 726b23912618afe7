// What the operator types: the value of the keyboard box checked on Enter (a number in the
// locale's form, a concentration at all, inside the range expected), and the boxes of the mode
// dialog read when it is confirmed, with their fallbacks and clamps.

#include <gtest/gtest.h>

#include "beer/Reglages.h"
#include "beer/Saisie.h"
#include "platform/Locale.h"

using platform::ScopedLocale;

namespace {

Tmonde axe(const char* nom, const char* unite, double mini, double maxi, const char* signif = "")
{
    Tmonde X;
    X.nom = nom;
    X.unite = unite;
    X.mini = mini;
    X.maxi = maxi;
    X.signif = signif;
    return X;
}

}  // namespace

TEST(Saisie, ChecksOfTheTypedValueUnderACommaLocale)
{
    ScopedLocale virgule(',');
    const Tmonde beer = axe("c", "mol/L", 0, 1);
    const Tmonde clavier = axe("m", "g", 0, 10);
    struct Cas {
        TModeAcquisition mode;
        double concMax;
        const Tmonde& X;
        const char* texte;
        Saisie::Genre genre;
        double valeur;
        const char* message;
    };
    const Cas cas[] = {
        {maBeer, 1, beer, "1", Saisie::Acceptee, 1, ""},
        {maBeer, 1, beer, "0", Saisie::Acceptee, 0, ""},
        {maBeer, 1, beer, "0,25", Saisie::Acceptee, 0.25, ""},
        {maBeer, 1, beer, "1,01", Saisie::Refusee, 1.01, "Concentration supérieure à 1 mol/L !"},
        {maBeer, 1, beer, "-0,1", Saisie::Refusee, -0.1, "Concentration supérieure à 1 mol/L !"},
        // Only the locale's separator: a point makes it no number at all.
        {maBeer, 1, beer, "0.5", Saisie::MalEcrite, PasDeMesure, "Nombre mal écrit"},
        {maBeer, 1, beer, "", Saisie::MalEcrite, PasDeMesure, "Nombre mal écrit"},
        {maBeer, 1, beer, "x", Saisie::MalEcrite, PasDeMesure, "Nombre mal écrit"},
        {maBeer, 0.5, beer, "0,8", Saisie::AConfirmer, 0.8, "c=0,80>0,50"},
        {maBeer, 0.5, beer, "0,5", Saisie::Acceptee, 0.5, ""},
        // Above 1 mol/L is refused before the range is asked about.
        {maBeer, 0.5, beer, "2", Saisie::Refusee, 2, "Concentration supérieure à 1 mol/L !"},
        {maClavier, 0, clavier, "12", Saisie::AConfirmer, 12, "12 ; mini=0 ; maxi=10\r\n    Vous confirmez ?"},
        {maClavier, 0, clavier, "-2,5", Saisie::AConfirmer, -2.5, "-2,5 ; mini=0 ; maxi=10\r\n    Vous confirmez ?"},
        {maClavier, 0, clavier, "10", Saisie::Acceptee, 10, ""},
        // Concentrations are not checked against 1 mol/L in the keyboard mode.
        {maClavier, 0, clavier, "5", Saisie::Acceptee, 5, ""},
        {maClavier, 0, clavier, "5.", Saisie::MalEcrite, PasDeMesure, "Nombre mal écrit"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.texte);
        const Saisie s = ControleSaisie(QString::fromUtf8(c.texte), c.mode, c.concMax, c.X);
        EXPECT_EQ(s.genre, c.genre);
        EXPECT_DOUBLE_EQ(s.valeur, c.valeur);
        EXPECT_EQ(s.texte, QString::fromUtf8(c.message));
    }
}

TEST(Saisie, AConfirmedValueStretchesTheAxis)
{
    struct Cas {
        const char* quoi;
        TModeAcquisition mode;
        double v;
        double concMaxAvant, concMaxApres;
        double miniApres, maxiApres;
        bool repeint;
    };
    const Cas cas[] = {
        {"concentration au-dessus de concMax", maBeer, 0.8, 0.5, 0.84, 0, 0.84, true},
        {"concentration dans la plage", maBeer, 0.3, 0.5, 0.5, 0, 0.5, false},
        {"au-dessus du maxi", maClavier, 12, 0.1, 0.1, 0, 12, true},
        {"sous le mini", maClavier, -2, 0.1, 0.1, -2, 0.5, true},
        {"dans la plage", maClavier, 0.2, 0.1, 0.1, 0, 0.5, true},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        Tmonde X = axe("c", "mol/L", 0, 0.5);
        double concMax = c.concMaxAvant;
        EXPECT_EQ(PrendSaisie(c.v, c.mode, concMax, X), c.repeint);
        EXPECT_DOUBLE_EQ(concMax, c.concMaxApres);
        EXPECT_DOUBLE_EQ(X.mini, c.miniApres);
        EXPECT_DOUBLE_EQ(X.maxi, c.maxiApres);
    }
}

TEST(DialogueMode, BoxesShowTheCurrentAxisOrTheConcentrationWhileCountingPoints)
{
    ScopedLocale virgule(',');
    {
        SCOPED_TRACE("increment axis");
        const ChampsModeBeer c = ChampsDuDialogue(axe("n", "", 0, 16, "numéro"), 0.25);
        EXPECT_EQ(c.nom, QStringLiteral("c"));
        EXPECT_EQ(c.unite, QStringLiteral("mol/L"));
        EXPECT_EQ(c.signif, QStringLiteral("Concentration"));
        EXPECT_EQ(c.maxi, QStringLiteral("0,25"));
        EXPECT_EQ(c.mini, QStringLiteral("0"));
        EXPECT_EQ(c.maxBeer, QStringLiteral("16"));
    }
    {
        SCOPED_TRACE("keyboard axis");
        const ChampsModeBeer c = ChampsDuDialogue(axe("V", "mL", 1.5, 20, "volume"), 0.25);
        EXPECT_EQ(c.nom, QStringLiteral("V"));
        EXPECT_EQ(c.unite, QStringLiteral("mL"));
        EXPECT_EQ(c.signif, QStringLiteral("volume"));
        EXPECT_EQ(c.maxi, QStringLiteral("20"));
        EXPECT_EQ(c.mini, QStringLiteral("1,5"));
        EXPECT_EQ(c.maxBeer, QStringLiteral("20"));
    }
}

TEST(DialogueMode, ConfirmingFallsBackAndClamps)
{
    ScopedLocale virgule(',');
    struct Cas {
        const char* quoi;
        TModeAcquisition mode;
        ChampsModeBeer champs;
        double concMax;
        double mini, maxi;
        const char* nom;
    };
    const ChampsModeBeer clavier{QStringLiteral("V"), QStringLiteral("mL"), QStringLiteral("volume"), {}, {}, {}};
    auto avecBornes = [&clavier](const char* mini, const char* maxi) {
        ChampsModeBeer c = clavier;
        c.mini = QString::fromUtf8(mini);
        c.maxi = QString::fromUtf8(maxi);
        return c;
    };
    auto concentration = [](const char* maxBeer) {
        ChampsModeBeer c;
        c.maxBeer = QString::fromUtf8(maxBeer);
        return c;
    };
    const Cas cas[] = {
        {"2 mol/L", maBeer, concentration("2"), 1, 0, 1, "c"},
        {"-0,3", maBeer, concentration("-0,3"), 0.3, 0, 0.3, "c"},
        {"illisible", maBeer, concentration("beaucoup"), 0.1, 0, 0.1, "c"},
        {"point décimal", maBeer, concentration("0.5"), 0.1, 0, 0.1, "c"},
        {"1 mol/L", maBeer, concentration("1"), 1, 0, 1, "c"},
        // No axis from 0 to 0, nor one too narrow to carry a standard.
        {"zéro", maBeer, concentration("0"), 0.1, 0, 0.1, "c"},
        {"1E-300", maBeer, concentration("1E-300"), 0.1, 0, 0.1, "c"},
        {"1E-6", maBeer, concentration("1E-6"), 1e-6, 0, 1e-6, "c"},
        {"bornes inversées", maClavier, avecBornes("10", "5"), 0.2, 5, 10, "V"},
        {"bornes illisibles", maClavier, avecBornes("", "x"), 0.2, 0, 5, "V"},
        {"mini illisible au-dessus de 5", maClavier, avecBornes("?", "-1"), 0.2, -1, 0, "V"},
        {"bornes lues", maClavier, avecBornes("0,5", "2,5"), 0.2, 0.5, 2.5, "V"},
        {"barre d'espace", maIncrement, concentration("2"), 0.2, -3, 7, "z"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        Tmonde X = axe("z", "", -3, 7);
        double concMax = 0.2;
        ConfirmeDialogue(c.mode, c.champs, X, concMax);
        EXPECT_DOUBLE_EQ(concMax, c.concMax);
        EXPECT_DOUBLE_EQ(X.mini, c.mini);
        EXPECT_DOUBLE_EQ(X.maxi, c.maxi);
        EXPECT_EQ(X.nom, c.nom);
    }
}

TEST(DialogueMode, ChoosingTheBeerModeFromTheIncrementAxisGivesOneMolePerLitre)
{
    // The "Concentration maxi" box shows the axis end, 16, which is clamped to 1 mol/L.
    Tmonde X = axe("n", "", 0, 16, "numéro");
    double concMax = 0.1;
    ConfirmeDialogue(maBeer, ChampsDuDialogue(X, concMax), X, concMax);
    EXPECT_DOUBLE_EQ(concMax, 1);
    EXPECT_EQ(X.nom, "c");
    EXPECT_EQ(X.unite, "mol/L");
    EXPECT_EQ(X.signif, "Concentration");
    EXPECT_DOUBLE_EQ(X.maxi, 1);
}
