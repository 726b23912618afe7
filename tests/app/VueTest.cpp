// The spectrum plot: scan-limit lines that every drag erases and draws in pairs, the filter
// lines, the readouts under the mouse, "Blanc en cours", and the end-of-spectrum rule.

#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <algorithm>
#include <functional>
#include <string>
#include <gtest/gtest.h>
#include <vector>

#include "platform/Canvas.h"
#include "platform/SpinEdit.h"
#include "tests/app/SpectreAcces.h"
#include "tests/support/Images.h"

namespace {

Tspectro instrument(TJenway modele, int debut, int fin, int pas = 2)
{
    Tspectro s;
    s.Jenway = modele;
    s.DebutLambda = debut;
    s.FinLambda = fin;
    s.pasLambda = pas;
    s.AbsBlanc.fill(PasDeMesure);
    return s;
}

// DoubleClic: the second press of a quick double click, as Qt delivers it.
enum class Souris { Appui, DoubleClic, Deplacement, Relache };

// Through the paint box's own events, so that the handlers are reached the way the mouse does.
void souris(TSpectreMain& m, Souris quoi, int x, int y = 150)
{
    const QEvent::Type type = quoi == Souris::Appui         ? QEvent::MouseButtonPress
                              : quoi == Souris::DoubleClic  ? QEvent::MouseButtonDblClick
                              : quoi == Souris::Deplacement ? QEvent::MouseMove
                                                            : QEvent::MouseButtonRelease;
    const Qt::MouseButtons tenus = quoi == Souris::Relache ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButton bouton = quoi == Souris::Deplacement ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, QPointF(x, y), m.PaintBox->mapToGlobal(QPointF(x, y)), bouton, tenus, Qt::NoModifier);
    QCoreApplication::sendEvent(m.PaintBox, &e);
}

bool colonneDiffere(const QImage& a, const QImage& b, int x)
{
    for (int y = 0; y < a.height(); ++y)
        if (a.pixel(x, y) != b.pixel(x, y)) return true;
    return false;
}

int pixelsDeCouleur(const QImage& img, int x, platform::Color c)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        if (platform::fromQColor(img.pixelColor(x, y)) == c) ++n;
    return n;
}

}  // namespace

TEST(Vue, PaintDrawsTheScanLimitsAndEachTraceBornesTogglesThem)
{
    FenetreSpectre w(instrument(j6300, 400, 700));
    TSpectreMain& m = w.main();
    ASSERT_GT(m.PaintBox->width(), 700) << "the window is laid out at its design size";
    EXPECT_EQ(SpectreAcces::debutPB(m), w.colonne(400));
    EXPECT_EQ(SpectreAcces::finPB(m), w.colonne(700));

    const QImage avecLignes = w.image().copy();
    SpectreAcces::traceBornes(m);
    const QImage sansLignes = w.image().copy();
    EXPECT_TRUE(colonneDiffere(avecLignes, sansLignes, w.colonne(400)));
    EXPECT_TRUE(colonneDiffere(avecLignes, sansLignes, w.colonne(700)));
    EXPECT_FALSE(colonneDiffere(avecLignes, sansLignes, w.colonne(550)));
    SpectreAcces::traceBornes(m);
    EXPECT_EQ(w.image(), avecLignes);
}

TEST(Vue, DragsMoveTheLimitsAndLeaveThePictureAsAFullRepaintWouldDrawIt)
{
    using Position = std::function<int(FenetreSpectre&)>;
    auto a = [](double lambda) -> Position { return [lambda](FenetreSpectre& w) { return w.colonne(lambda); }; };
    struct Cas {
        const char* quoi;
        TEtatSpectre etat;
        Position appui;
        std::vector<Position> deplacements;
        Position relache;
        Tcurseur pendant;
        int debut, fin;
    };
    const Cas cas[] = {
        {"début tiré", esAttente, a(400), {a(420), a(450)}, a(450), curDebut, 450, 700},
        {"fin tirée", esAttente, a(700), {a(680), a(650)}, a(650), curFin, 400, 650},
        // Released 20 px before the end line: the start stays where the drag took it, which
        // the start edit already held at 30 nm below the end.
        {"début lâché près de la fin", esAttente, a(400), {a(500), [](FenetreSpectre& w) { return w.colonne(700) - 20; }},
         [](FenetreSpectre& w) { return w.colonne(700) - 20; }, curDebut, 670, 700},
        {"début lâché avant le modèle", esAttente, a(400), {a(330)},
         [](FenetreSpectre&) { return grapheSpectre->LimiteCourbe.left - 5; }, curDebut, 320, 700},
        {"fin lâchée au-delà de 1000 nm", esAttente, a(700), {a(900)},
         [](FenetreSpectre& w) { return w.main().PaintBox->width() - 1; }, curFin, 400, 1000},
        {"début pendant un spectre", esSpectreEnCours, a(400), {a(450)}, a(450), curNormal, 400, 700},
        {"fin pendant un spectre", esSpectreEnCours, a(700), {a(650)}, a(650), curFin, 400, 650},
        {"à côté des lignes", esAttente, a(410), {a(450)}, a(450), curNormal, 400, 700},
    };
    for (const Cas& c : cas) {
        FenetreSpectre w(instrument(j6300, 400, 700), c.etat);
        TSpectreMain& m = w.main();
        // No curve: a drag does not redraw it, only the mouse's release does.
        grapheSpectre->valeurY.fill(PasDeMesure);
        w.repeint();
        spectro.LambdaDemandee = 600;
        souris(m, Souris::Appui, c.appui(w));
        EXPECT_EQ(SpectreAcces::curseur(m), c.pendant) << c.quoi;
        EXPECT_EQ(m.cursor().shape(), c.pendant == curNormal ? Qt::ArrowCursor : Qt::SizeHorCursor) << c.quoi;
        for (const Position& p : c.deplacements) {
            souris(m, Souris::Deplacement, p(w));
            const QImage apres = w.image().copy();
            EXPECT_EQ(ecarts(apres, w.repeint()), "") << c.quoi << ": lines left behind or missing while dragging";
        }
        souris(m, Souris::Relache, c.relache(w));
        EXPECT_EQ(spectro.DebutLambda, c.debut) << c.quoi;
        EXPECT_EQ(spectro.FinLambda, c.fin) << c.quoi;
        EXPECT_EQ(m.FinSE->value(), c.fin) << c.quoi;
        if (c.etat == esAttente) {
            EXPECT_EQ(m.DebutSE->value(), c.debut) << c.quoi;
        }
        EXPECT_EQ(SpectreAcces::curseur(m), curNormal) << c.quoi;
        EXPECT_EQ(m.cursor().shape(), Qt::ArrowCursor) << c.quoi;
        EXPECT_EQ(SpectreAcces::debutPB(m), w.colonne(c.debut)) << c.quoi;
        EXPECT_EQ(SpectreAcces::finPB(m), w.colonne(c.fin)) << c.quoi;
        const QImage apres = w.image().copy();
        EXPECT_EQ(ecarts(apres, w.repeint()), "") << c.quoi;
    }
}

TEST(Vue, TheSecondPressOfADoubleClickGrabsALineAgain)
{
    FenetreSpectre w(instrument(j6300, 400, 700), esAttente);
    TSpectreMain& m = w.main();
    souris(m, Souris::Appui, w.colonne(700));
    souris(m, Souris::Relache, w.colonne(700));
    ASSERT_EQ(spectro.FinLambda, 700);
    souris(m, Souris::DoubleClic, w.colonne(700));
    EXPECT_EQ(SpectreAcces::curseur(m), curFin);
    souris(m, Souris::Deplacement, w.colonne(650));
    souris(m, Souris::Relache, w.colonne(650));
    EXPECT_EQ(spectro.FinLambda, 650);
    EXPECT_EQ(m.FinSE->value(), 650);
}

TEST(Vue, DuringAScanTheEndEditFollowsTheTargetWavelengthAndDrawsNoLines)
{
    FenetreSpectre w(instrument(j6300, 400, 700), esSpectreEnCours);
    TSpectreMain& m = w.main();
    spectro.LambdaDemandee = 640;
    const QImage avant = w.image().copy();
    m.FinSE->setValue(660);
    EXPECT_EQ(m.FinSE->minValue(), 650);
    EXPECT_EQ(spectro.FinLambda, 660);
    EXPECT_EQ(spectro.DebutLambda, 400);
    EXPECT_EQ(ecarts(avant, w.image()), "");
    // The next full repaint shows the range as it now stands.
    w.repeint();
    EXPECT_EQ(SpectreAcces::finPB(m), w.colonne(660));
}

TEST(Vue, MouseReadoutsFollowTheMeasuredCurve)
{
    // A spectrum measured by 2 nm over 400..700 nm.
    auto mesure = [](int lambda) { return 0.2 + (lambda - 400) / 1000.0; };
    struct Cas {
        const char* quoi;
        bool dataOK;
        TEtatSpectre etat;
        double lambdaSouris, absSouris;
        const char* lambdaVu;  // nullptr: the readouts stay as they were
        double croixLambda, croixAbs;
        bool absALaSouris;  // the absorbance shown is the mouse's height
    };
    const Cas cas[] = {
        {"pas de spectre", false, esAttente, 451, 0.5, nullptr, 600, 0, false},
        {"entre deux points mesurés", true, esAttente, 451, 1.5, "Lambda=452 nm", 452, mesure(452), false},
        {"sur un point mesuré", true, esAttente, 500, 1.5, "Lambda=500 nm", 500, mesure(500), false},
        {"hors de la plage", true, esAttente, 350, 1.0, "Lambda=350 nm", 350, 0, true},
        {"pendant un blanc", true, esBlancEnCours, 451, 0.5, nullptr, 600, 0, false},
        {"pendant un spectre", true, esSpectreEnCours, 451, 0.5, nullptr, 600, 0, false},
    };
    for (const Cas& c : cas) {
        FenetreSpectre w(instrument(j6300, 400, 700), c.etat);
        TSpectreMain& m = w.main();
        grapheSpectre->valeurY.fill(PasDeMesure);
        for (int l = 400; l <= 700; l += 2) grapheSpectre->valeurY[l] = mesure(l);
        SpectreAcces::dataOK(m) = c.dataOK;
        w.repeint();
        m.PanelLambda->setText(QStringLiteral("avant"));
        m.PanelAbs->setText(QStringLiteral("avant"));

        std::int32_t x = 0, y = 0;
        grapheSpectre->WindowXY(c.lambdaSouris, c.absSouris, x, y);
        souris(m, Souris::Deplacement, x, y);

        std::int32_t cx = 0, cy = 0;
        grapheSpectre->WindowXY(c.croixLambda, c.croixAbs, cx, cy);
        EXPECT_EQ(grapheSpectre->Xcroix, cx) << c.quoi;
        EXPECT_EQ(grapheSpectre->Ycroix, cy) << c.quoi;
        if (!c.lambdaVu) {
            EXPECT_EQ(m.PanelLambda->text(), QStringLiteral("avant")) << c.quoi;
            EXPECT_EQ(m.PanelAbs->text(), QStringLiteral("avant")) << c.quoi;
            continue;
        }
        EXPECT_EQ(m.PanelLambda->text(), QString::fromUtf8(c.lambdaVu)) << c.quoi;
        double xr = 0, yr = 0;
        grapheSpectre->MondeXY(x, y, xr, yr);
        const double absVue = c.absALaSouris ? yr : c.croixAbs;
        EXPECT_EQ(m.PanelAbs->text(), QStringLiteral("A=") + QString::fromStdString(spectro.StrAbs(absVue))) << c.quoi;
    }
}

TEST(Vue, TheCursorShowsWhichLineCanBeGrabbed)
{
    struct Cas {
        const char* quoi;
        TEtatSpectre etat;
        double lambda;
        Qt::CursorShape forme;
    };
    const Cas cas[] = {
        {"sur le début", esAttente, 400, Qt::SizeHorCursor},
        {"sur la fin", esAttente, 700, Qt::SizeHorCursor},
        {"ailleurs", esAttente, 550, Qt::ArrowCursor},
        {"début pendant un spectre", esBlancEnCours, 400, Qt::ArrowCursor},
    };
    for (const Cas& c : cas) {
        FenetreSpectre w(instrument(j6300, 400, 700), esAttente);
        TSpectreMain& m = w.main();
        if (c.etat != esAttente) {
            // The start edit is off while a run goes on; the mouse reads nothing meanwhile but
            // the grab rule of a press still applies.
            grapheSpectre->etatSpectre = c.etat;
            m.MajAffichage();
            souris(m, Souris::Appui, w.colonne(c.lambda));
        } else {
            souris(m, Souris::Deplacement, w.colonne(c.lambda));
        }
        EXPECT_EQ(m.cursor().shape(), c.forme) << c.quoi;
    }
}

TEST(Vue, FilterLinesDependOnTheModel)
{
    struct Cas {
        TJenway modele;
        std::vector<int> lignes;
        std::vector<int> absentes;
    };
    const Cas cas[] = {
        {j6300, {360}, {391, 551}}, {j6305, {391, 551}, {360}}, {j6310, {391, 551}, {360}},
        {j6315, {391, 551}, {360}}, {j6320, {360}, {391, 551}}, {genova, {360}, {391, 551}},
        {j7300, {360}, {391, 551}}, {j7305, {391, 551}, {360}},
    };
    for (const Cas& c : cas) {
        FenetreSpectre w(instrument(c.modele, 600, 900));
        const QImage& img = w.image();
        for (int l : c.lignes)
            EXPECT_GT(pixelsDeCouleur(img, w.colonne(l), platform::clBlue), img.height() / 4)
                << ModelesJenway[c.modele].nom << " " << l;
        for (int l : c.absentes)
            EXPECT_EQ(pixelsDeCouleur(img, w.colonne(l), platform::clBlue), 0) << ModelesJenway[c.modele].nom << " " << l;
    }
}

TEST(Vue, ABlankInProgressIsAnnouncedInRedInTheMiddle)
{
    auto rougesAuMilieu = [](const QImage& img) {
        int n = 0;
        for (int y = img.height() / 2; y < img.height() / 2 + 30; ++y)
            for (int x = img.width() / 4; x < 3 * img.width() / 4; ++x) {
                const QColor c = img.pixelColor(x, y);
                if (c.red() > 180 && c.green() < 90 && c.blue() < 90) ++n;
            }
        return n;
    };
    for (TEtatSpectre etat : {esBlancEnCours, esAttente, esSpectreEnCours}) {
        FenetreSpectre w(instrument(j6300, 400, 700), etat);
        if (etat == esBlancEnCours)
            EXPECT_GT(rougesAuMilieu(w.image()), 50);
        else
            EXPECT_EQ(rougesAuMilieu(w.image()), 0) << etat;
    }
}

TEST(Vue, OnlyASpectrumWiderThanSixteenNanometresIsWorthSavingAndSending)
{
    struct Cas {
        int debut, fin;
        bool garde;
    };
    const Cas cas[] = {{500, 516, false}, {500, 517, true}, {400, 700, true}, {700, 400, false}};
    for (const Cas& c : cas) {
        FenetreSpectre w(instrument(j6300, 400, 700));
        TSpectreMain& m = w.main();
        grapheSpectre->valeurY.fill(PasDeMesure);
        grapheSpectre->valeurY[505] = 0.8;
        spectro.DebutLambda = c.debut;
        spectro.FinLambda = c.fin;
        SpectreAcces::valideSpectre(m);
        EXPECT_EQ(SpectreAcces::dataOK(m), c.garde) << c.debut << ".." << c.fin;
        EXPECT_EQ(SpectreAcces::SauvegardeAfaire(m), c.garde) << c.debut << ".." << c.fin;
        // Kept, the spectrum gets an absorbance axis fitted to it; otherwise the axis stays.
        EXPECT_DOUBLE_EQ(grapheSpectre->mondeY->maxi, c.garde ? 0.8 * 1.1 : 2.0) << c.debut << ".." << c.fin;
    }
}
