// A spectrum drawn point by point as a scan fills it: each new point over the last picture must
// give the pixels of a whole Draw, and a picture that cannot be carried on is left alone.

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "GraphFixture.h"
#include "tests/support/Images.h"

namespace {

// The fixture's graph draws point by point; a second graph with the same settings draws each
// state whole on an image of its own.
struct NouveauxPoints : GraphFixture {
    QImage imageEntiere{image.size(), image.format()};
    platform::Canvas canvasEntier;
    Tgraphe entier;

    NouveauxPoints()
    {
        platform::setScreenResolution(imageEntiere);
        canvasEntier.setDevice(&imageEntiere);
        entier.canvas = &canvasEntier;
        entier.LimiteFenetre = g.LimiteFenetre;
        spectrumGraph(380, 700);
        *entier.mondeX = *g.mondeX;
        *entier.mondeY = *g.mondeY;
    }
    void pareil(const std::function<void(Tgraphe&)>& reglage)
    {
        reglage(g);
        reglage(entier);
    }
    void pose(int lambda, double y)
    {
        g.valeurY[lambda] = y;
        entier.valeurY[lambda] = y;
    }
    QImage dessinEntier()
    {
        entier.Draw();
        return imageEntiere;
    }
};

}  // namespace

// Scans as the program runs them: step 1 or 2, starting two steps below the range, a point
// above the area breaking the curve, markers over it, the crosshair moved by the mouse before a
// point, the grid on or off.
TEST_F(NouveauxPoints, EachPointGivesThePixelsOfAWholeDraw)
{
    const struct Cas {
        const char* quoi;
        int de, pas;
        bool grille;
        std::vector<double> reperes;
        std::function<double(int)> valeur;
    } cas[] = {
        {"pas de 1", 380, 1, true, {}, [](int l) { return 0.5 + 0.4 * std::sin(l / 23.0); }},
        {"pas de 2, sous le début", 376, 2, true, {}, [](int l) { return 0.1 + 0.001 * (l - 376); }},
        {"hors du cadre", 380, 3, false, {}, [](int l) { return l > 500 && l < 530 ? 40.0 : 0.6; }},
        {"repères", 380, 2, true, {450, 600}, [](int l) { return 0.9 - 0.002 * (l - 380); }},
    };
    for (const Cas& c : cas) {
        pareil([&](Tgraphe& t) {
            t.quadrillage = c.grille;
            t.Reset();
            for (double r : c.reperes) t.ListeRepere.push_back(std::make_unique<Trepere>(Trepere{r, "r"}));
            t.valeurY.fill(PasDeMesure);
        });
        g.Draw();
        g.Draw();  // the face the characters are measured in is now the one Draw sets
        int n = 0;
        for (int l = c.de; l <= spectro.FinLambda; l += c.pas, ++n) {
            pose(l, c.valeur(l));
            if (n == 40) g.AfficheCroix(450, 0.3);
            // A point the whole redraw would paint over shows that nothing else was redrawn.
            image.setPixel(image.width() - 1, 0, qRgb(1, 2, 3));
            const QImage avant = image.copy();
            TRect zone;
            ASSERT_TRUE(g.TraceNouveauxPoints(&zone)) << c.quoi << " at " << l;
            EXPECT_EQ(image.pixel(image.width() - 1, 0), qRgb(1, 2, 3)) << c.quoi << ": redrawn whole at " << l;
            image.setPixel(image.width() - 1, 0, qRgb(255, 255, 255));
            // The screen shows the zone again: every pixel that changed is in it.
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (avant.pixel(x, y) != image.pixel(x, y) && !(x == image.width() - 1 && y == 0)) {
                        ASSERT_TRUE(x >= zone.left && x < zone.right && y >= zone.top && y < zone.bottom)
                            << c.quoi << " at " << l << ": " << x << "," << y << " outside the zone";
                    }
            if (n % 10 == 0 || n == 41 || l + c.pas > spectro.FinLambda) {
                ASSERT_EQ(ecarts(image, dessinEntier()), "") << c.quoi << " at " << l;
            }
        }
        EXPECT_EQ(std::make_pair(g.Xcroix, g.Ycroix), pixel(600, 0)) << c.quoi;
    }
}

// Anything but new slots after the last one drawn changes more than the curve's end: the
// picture is left as it is for the owner to draw it whole.
TEST_F(NouveauxPoints, AnyOtherChangeLeavesThePictureForAWholeDraw)
{
    platform::Canvas autre(&image);
    const struct {
        const char* quoi;
        std::function<void(Tgraphe&)> change;
    } cas[] = {
        {"haut de l'axe", [](Tgraphe& t) { t.mondeY->maxi = 2; }},
        {"titre de l'axe", [](Tgraphe& t) { t.mondeX->unite = "µm"; }},
        {"début", [](Tgraphe&) { spectro.DebutLambda = 390; }},
        {"fin raccourcie", [](Tgraphe&) { spectro.FinLambda = 600; }},
        {"cadre", [](Tgraphe& t) { t.LimiteFenetre.right -= 10; }},
        {"autre canvas", [&](Tgraphe& t) { t.canvas = &autre; }},
        {"repère ajouté", [](Tgraphe& t) { t.ListeRepere.push_back(std::make_unique<Trepere>(Trepere{500, ""})); }},
        {"repère déplacé", [](Tgraphe& t) { t.ListeRepere.front()->Valeur = 520; }},
        {"grille", [](Tgraphe& t) { t.quadrillage = false; }},
        {"point déjà tracé", [](Tgraphe& t) { t.valeurY[420] = 0.8; }},
        {"point effacé", [](Tgraphe& t) { t.valeurY[440] = PasDeMesure; }},
        {"graphe de points", [](Tgraphe& t) { t.Trace = tCinet; }},
        // A large message on the plot leaves the canvas in another face; the next Draw would
        // measure its characters in it.
        {"police d'un message", [](Tgraphe& t) { t.SetHauteurFonte(24); }},
    };
    for (const auto& c : cas) {
        spectrumGraph(380, 700);
        g.Trace = tSpectre;
        g.quadrillage = true;
        g.canvas = &canvas;
        g.LimiteFenetre = {0, 0, image.width(), image.height()};
        g.Reset();
        g.ListeRepere.push_back(std::make_unique<Trepere>(Trepere{450, ""}));
        for (int l = 400; l <= 440; l += 2) g.valeurY[l] = 0.5;
        g.Draw();
        g.Draw();
        c.change(g);
        g.valeurY[460] = 0.7;
        const QImage avant = image.copy();
        EXPECT_FALSE(g.TraceNouveauxPoints()) << c.quoi;
        EXPECT_EQ(image, avant) << c.quoi;
    }
}

TEST_F(NouveauxPoints, NothingToCarryOnBeforeTheFirstDraw)
{
    g.valeurY[500] = 0.5;
    EXPECT_FALSE(g.TraceNouveauxPoints());
}
