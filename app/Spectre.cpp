// The spectrum scan: the sample read at every step of the range, less the blank at the same
// wavelength, into the spectrum graph, which is repainted as the points come. The 63xx family
// and the 7300 are driven point by point; the 7305 scans by itself and sends one current per
// step.

#include <QAction>
#include <QLabel>
#include <QToolButton>
#include <algorithm>
#include <string>

#include "app/Specmain.h"
#include "graph/Graphker.h"
#include "instrument/Cfgspect.h"
#include "platform/Prompts.h"
#include "platform/SpinEdit.h"

void TSpectreMain::SpectreBtnClick()
{
    platform::Prompts& p = platform::Prompts::current();
    if (SauvegardeAfaire && !p.confirmYesNo(QStringLiteral("Spectre non sauvé, on continue ?"))) return;
    if (p.message(QStringLiteral("Spectre Jenway"), QStringLiteral("Mettre la cuve avec l'échantillon puis \"OK\""),
                  platform::Icon::None, platform::Buttons::OkCancel) != platform::Answer::Ok)
        return;

    SatureBtn->hide();
    SauvegardeAfaire = false;
    dataOK = false;
    for (int l = spectro.MiniLambda(); l <= spectro.MaxiLambda; ++l) grapheSpectre->valeurY[l] = PasDeMesure;
    grapheSpectre->mondeY->maxi = spectro.MaxiAbs;
    repeintSpectre();
    grapheSpectre->etatSpectre = esSpectreEnCours;
    MajAffichage();
    if (spectro.Jenway <= genova)
        LanceSpectre63xx();
    else
        LanceScan73xx();
}

void TSpectreMain::LanceSpectre63xx()
{
    // Stop, or the lost link, during the move: the run is over before its first point.
    const std::uint64_t interruptions = interruptions_;
    debutEffectif = std::max(DebutSE->value() - 2 * spectro.pasLambda, spectro.MiniLambda());
    SetLambdaLoin(debutEffectif);
    if (interruptions_ != interruptions) return;
    demandeAbsLambda();
}

void TSpectreMain::LanceScan73xx()
{
    spectro.DebutLambda = DebutSE->value();
    spectro.FinLambda = FinSE->value();
    if (spectro.Jenway == j7305) {
        // The instrument scans by itself and sends one current per step, the first at the start
        // of the range; RecoitPointSpectre73 counts them.
        debutEffectif = spectro.DebutLambda;
        const std::uint64_t interruptions = interruptions_;
        SetLambdaLoin(debutEffectif);
        if (interruptions_ != interruptions) return;
        spectro.LambdaCourante = debutEffectif;
        demandeCourant(spectro.getScan());
        // The instrument moves by itself now, and stops where the scan or Stop leaves it.
        spectro.Position.oubliee();
        return;
    }
    // The 7300 takes the scan text as the range it will be asked for, then answers point
    // requests as the 63xx family does.
    envoie(spectro.getScan());
    LanceSpectre63xx();
}

void TSpectreMain::RecoitPointSpectre()
{
    // Stop, or the lost link, while this handler waits: its run is over, nothing more is sent.
    const std::uint64_t interruptions = interruptions_;
    spectro.SetAbsLambda(chaineLue);
    SatureBtn->setVisible(spectro.sature);
    if (spectro.LambdaCourante == spectro.LambdaDemandee && spectro.stable) {
        StockePointSpectre();
    } else if (spectro.LambdaCourante > spectro.FinLambda) {
        // The instrument went past the end: the run stops with what it has, not worth saving.
        grapheSpectre->etatSpectre = esAttente;
        SpectreAction->setEnabled(spectro.BlancFait());
        MajAffichage();
    } else {
        // Elsewhere, not settled yet, or no number at all (noise on the line): asked again.
        if (spectro.faireGOTO)
            SetLambdaProche(spectro.LambdaDemandee);
        else
            attends(spectro.TimeOutAbs);
        if (interruptions_ != interruptions) return;
        demandeAbsLambda();
    }
}

void TSpectreMain::StockePointSpectre()
{
    const int lambda = spectro.LambdaCourante;
    Vecteur& y = grapheSpectre->valeurY;
    auto affiche = [&] {
        montreAbs(y[lambda]);
        montreLambda(lambda);
    };
    if (lambda < spectro.FinLambda) {
        const std::uint64_t interruptions = interruptions_;
        y[lambda] = spectro.AbsCourante - spectro.AbsBlanc[lambda];
        affiche();
        SetLambdaProche(std::min(lambda + spectro.pasLambda, spectro.FinLambda));
        repeintPointSpectre();
        if (interruptions_ != interruptions) return;
        demandeAbsLambda();
        return;
    }
    platform::Prompts::current().beep();
    y[lambda] = spectro.AbsCourante - spectro.AbsBlanc[lambda];
    affiche();
    grapheSpectre->etatSpectre = esAttente;
    spectro.FinLambda = lambda;
    valideSpectre();
    repeintSpectre();
    MajAffichage();
    rendBornes();
}

void TSpectreMain::RecoitPointSpectre73()
{
    const int lambda = spectro.LambdaCourante;
    if (spectro.setCourant(chaineLue) == PasDeMesure) {
        // No number (noise on the line): this step is scanned again.
        reprendBalayage73(lambda);
        return;
    }
    const bool dansLeVecteur = lambda >= 0 && lambda < TailleVecteur;
    spectro.CourantBlanc = dansLeVecteur ? spectro.AbsBlanc[lambda] : PasDeMesure;
    spectro.SetAbsorbance73(chaineLue);
    SatureBtn->setVisible(spectro.sature);
    if (dansLeVecteur) {
        grapheSpectre->valeurY[lambda] = spectro.AbsCourante;
        montreAbs(spectro.AbsCourante);
        montreLambda(lambda);
    }
    spectro.LambdaCourante = lambda + spectro.pasLambda;
    // The scan sends its currents one after the other, with no request in between: each line
    // must start empty.
    chaineLue.clear();
    if (spectro.LambdaCourante <= spectro.FinLambda) {
        repeintPointSpectre();
        return;
    }
    platform::Prompts::current().beep();
    grapheSpectre->etatSpectre = esAttente;
    valideSpectre();
    repeintSpectre();
    rendBornes();
    SpectreAction->setEnabled(spectro.BlancFait());
    MajAffichage();
}
