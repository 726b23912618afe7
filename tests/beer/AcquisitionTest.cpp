// What follows from the mode and the point count alone: the buttons and the keyboard box, the
// increment mode's axis, and the negative absorbances dropped from the table.

#include <gtest/gtest.h>

#include <vector>

#include "beer/Acquisition.h"

namespace {

Tmonde axe(const char* nom, const char* unite)
{
    Tmonde X;
    X.nom = nom;
    X.unite = unite;
    return X;
}

}  // namespace

TEST(MajBoutons, WhatEachModeShowsAsPointsArrive)
{
    const Tmonde beer = axe("c", "mol/L");
    const Tmonde clavier = axe("V", "mL");
    const Tmonde increment = axe("n", "");
    struct Cas {
        TModeAcquisition mode;
        int N;
        const Tmonde& X;
        bool reset, undo, enregistre, clavier;
        const char* caption;  // nullptr: unchanged
        const char* label;
        const char* hintClavier;  // nullptr: unchanged
    };
    const Cas cas[] = {
        {maIncrement, 0, increment, false, false, true, false, "Enregistrer", "n () =", nullptr},
        {maIncrement, 3, increment, true, true, true, false, "Enregistrer", "n () =", nullptr},
        {maBeer, 0, beer, false, false, false, true, "Concentration ?", "c (mol/L) =",
         "Taper la valeur de la concentration. Valider pour lire l'absorbance"},
        {maBeer, 2, beer, false, true, false, true, "Concentration ?", "c (mol/L) =",
         "Taper la valeur de la concentration. Valider pour lire l'absorbance"},
        {maBeer, 3, beer, true, true, true, true, "Concentration ?", "c (mol/L) =",
         "Taper la valeur de la concentration. Valider pour lire l'absorbance"},
        {maClavier, 1, clavier, false, true, false, true, nullptr, "V (mL) =",
         "Taper la valeur de V. Valider pour lire l'absorbance"},
        {maClavier, 3, clavier, true, true, false, true, nullptr, "V (mL) =",
         "Taper la valeur de V. Valider pour lire l'absorbance"},
    };
    // The settling after a wavelength change only holds the "record" button back.
    for (const Cas& c : cas)
        for (const bool reglage : {false, true}) {
            SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", " << c.N << " points"
                                            << (reglage ? ", settling" : ""));
            const EtatBoutons e = MajBoutonsEtat(c.mode, c.N, c.X, reglage);
            EXPECT_EQ(e.EnregistreActif, c.enregistre && !reglage);
            EXPECT_EQ(e.ResetBtn, c.reset);
            EXPECT_EQ(e.SaveBtn, c.reset);
            EXPECT_EQ(e.UndoBtn, c.undo);
            EXPECT_EQ(e.EnregistreBtn, c.enregistre);
            EXPECT_EQ(e.ClavierEdit, c.clavier);
            EXPECT_EQ(e.focusClavier, c.clavier);
            EXPECT_EQ(e.captionEnregistre.has_value(), c.caption != nullptr);
            if (c.caption) {
                EXPECT_EQ(*e.captionEnregistre, QString::fromUtf8(c.caption));
            }
            EXPECT_EQ(e.LabelClavier, QString::fromUtf8(c.label));
            EXPECT_EQ(e.hintClavier.has_value(), c.hintClavier != nullptr);
            if (c.hintClavier) {
                EXPECT_EQ(*e.hintClavier, QString::fromUtf8(c.hintClavier));
            }
        }
}

TEST(AxeIncrement, GrowsBySixteenWheneverTheCountPlusSixteenPassesItsEnd)
{
    Tmonde X;
    AxeIncrement(X, 0);
    EXPECT_EQ(X.nom, "n");
    EXPECT_EQ(X.unite, "");
    EXPECT_EQ(X.signif, "numéro");
    EXPECT_EQ(X.mini, 0);
    EXPECT_EQ(X.maxi, 16);
    // Point after point, the end the axis has then.
    std::vector<double> fins;
    for (int N = 1; N <= 34; ++N) {
        AgranditAxeIncrement(X, N);
        fins.push_back(X.maxi);
    }
    for (int N = 1; N <= 34; ++N) {
        SCOPED_TRACE(N);
        EXPECT_EQ(fins[N - 1], N <= 16 ? 32 : N <= 32 ? 48 : 64);
        // Setting the axis up again for the same count gives the same end.
        Tmonde Y;
        AxeIncrement(Y, N);
        EXPECT_EQ(Y.maxi, fins[N - 1]);
    }
}

TEST(AbsorbancesNegatives, LeaveTheTableAndTheLaterPointsMoveUp)
{
    struct Cas {
        const char* quoi;
        bool xNumero;
        std::vector<double> X, Y;
        std::vector<double> Xapres, Yapres;
    };
    const Cas cas[] = {
        {"increment: renumbered", true, {0, 1, 2, 3}, {0.1, -0.002, 0.3, 0.4}, {0, 1, 2}, {0.1, 0.3, 0.4}},
        {"standards keep their concentrations", false, {0, 0.1, 0.2, 0.3}, {-0.001, 0.2, 0.4, 0.6}, {0.1, 0.2, 0.3},
         {0.2, 0.4, 0.6}},
        {"a missing reading and zero stay", false, {0.1, 0.2, 0.3}, {PasDeMesure, 0, -1e-9}, {0.1, 0.2}, {PasDeMesure, 0}},
        {"nothing negative", false, {0.1, 0.2}, {0.2, 0.4}, {0.1, 0.2}, {0.2, 0.4}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        Vecteur X{}, Y{};
        for (int i = 0; i < TailleVecteur; ++i) X[i] = c.xNumero ? i : 0;
        for (std::size_t i = 0; i < c.X.size(); ++i) {
            X[i] = c.X[i];
            Y[i] = c.Y[i];
        }
        const int n = RetireAbsorbancesNegatives(X, Y, static_cast<int>(c.X.size()), c.xNumero);
        ASSERT_EQ(n, static_cast<int>(c.Xapres.size()));
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(X[i], c.Xapres[i]) << i;
            EXPECT_EQ(Y[i], c.Yapres[i]) << i;
        }
    }
}

TEST(ModeAcquisition, StoredIntegersThatNameNoModeGiveTheIncrementMode)
{
    EXPECT_EQ(ModeDeEntier(0), maIncrement);
    EXPECT_EQ(ModeDeEntier(1), maBeer);
    EXPECT_EQ(ModeDeEntier(2), maClavier);
    EXPECT_EQ(ModeDeEntier(3), maIncrement);
    EXPECT_EQ(ModeDeEntier(-1), maIncrement);
}
