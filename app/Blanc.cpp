// The blank: the solvent read at every step of the range after a zero at the top of it, one
// value per nanometre in spectro.AbsBlanc; and the zero itself, which the kinetics and
// Beer-Lambert windows borrow.

#include <QAction>
#include <QLabel>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <string>

#include "app/Specmain.h"
#include "graph/Graphker.h"
#include "instrument/Cfgspect.h"
#include "platform/Canvas.h"
#include "platform/PaintBox.h"
#include "platform/Prompts.h"
#include "platform/Sablier.h"
#include "platform/SpinEdit.h"

void TSpectreMain::BlancActionExecute()
{
    if (!platform::Prompts::current().confirmOkCancel(QStringLiteral("Mettre la cuve avec le solvant puis \"OK\"")))
        return;
    // The blank runs from here; MajAffichage gives the file back when it ends.
    FileOpen->setEnabled(false);

    // Shown until the next repaint, while the instrument goes to the top of the range.
    platform::Canvas& c = PaintBox->canvas();
    c.setFontColor(platform::clRed);
    SatureBtn->hide();
    grapheSpectre->SetHauteurFonte(24);
    const QString zero = QStringLiteral("Zéro à la longueur d'onde maxi");
    c.textOut((PaintBox->width() - c.textWidth(zero)) / 2, PaintBox->height() / 2, zero);
    PaintBox->update();

    const int pas = spectro.pasLambda;
    spectro.DebutLambda = pas * (spectro.DebutLambda / pas);
    DebutSE->setValue(spectro.DebutLambda);
    spectro.FinLambda = std::min(pas * (spectro.FinLambda / pas), spectro.MaxiLambda);
    FinSE->setValue(spectro.FinLambda);

    // A link lost on the way leaves the window as LiaisonPerdue made it.
    const std::uint64_t interruptions = interruptions_;
    SetLambdaLoin(spectro.FinLambda);
    if (interruptions_ != interruptions) return;
    SetZeroProc();
    if (interruptions_ != interruptions) return;
    // Two steps below the start, so that the first points, read while the motor settles, fall
    // outside the range; never below the instrument's shortest wavelength. The step is read
    // again: the operator may have changed it during the waits, and the run takes the new one.
    const int pasDuBlanc = spectro.pasLambda;
    debutEffectif = std::max(spectro.DebutLambda - 2 * pasDuBlanc, spectro.MiniLambda());
    SetLambdaLoin(debutEffectif);
    if (interruptions_ != interruptions) return;
    SpectreAction->setEnabled(false);
    for (int j = debutEffectif; j <= spectro.FinLambda; ++j) spectro.AbsBlanc[j] = PasDeMesure;
    grapheSpectre->etatSpectre = esBlancEnCours;
    MajAffichage();
    // The zero's text goes, "Blanc en cours" comes.
    repeintSpectre();
    if (spectro.Jenway == j7305) {
        // One scan, one current per step from debutEffectif; RecoitPointBlanc73 counts them.
        spectro.LambdaCourante = debutEffectif;
        demandeCourant(spectro.getScanDepuis(debutEffectif));
        // The instrument moves by itself now, and stops where the scan or Stop leaves it.
        spectro.Position.oubliee();
    } else {
        demandeAbsLambda();
    }
}

void TSpectreMain::demandeCourant(const std::string& commande)
{
    VoieSerie.FlushInBuffer();
    envoie(commande);
    chaineLue.clear();
}

void TSpectreMain::SetZeroProc()
{
    if (spectro.Jenway == j6315) {
        // This model is zeroed by hand, on the instrument.
        platform::Prompts::current().information(QStringLiteral("Effectuer le zéro sur le spectro"));
        return;
    }
    // Over every window: the kinetics and Beer-Lambert windows borrow the zero too.
    const platform::Sablier sablier;
    switch (spectro.Jenway) {
    case j6300:
    case j6305:
    case j6310:
    case j6320:
    case genova:
        for (int essai = 0; essai < 3; ++essai) {
            envoie(spectro.getSetZero());
            attends(spectro.TimeOutLambda());
            spectro.resetAbs();
            for (int controle = 0; controle < 6 && !spectro.stable; ++controle) controleLecture();
            if (spectro.AbsCourante == 0) break;
        }
        return;
    case j7300:
    case j7305:
        // Absorbances come from currents: the dark current, lamp off, then the blank's, lamp on.
        // A current that does not come leaves its flag set: the next line is taken for it.
        // Each request starts an empty line, as a reading request does: what came before (the
        // "OK" of the move that brought the instrument here) would spoil the current.
        mesureCourant(spectro.getGetObscurite(), ObscuriteEnCours);
        mesureCourant(spectro.getSetZero(), blancEnCours73);
        return;
    case j6315:
        return;  // zeroed by hand, above
    }
}

void TSpectreMain::mesureCourant(const std::string& requete, bool& enCours)
{
    // A reply that is no number (noise on the line) is asked for again, as an unstable reading
    // would be; three at most, then the flag stays as for a current that did not come.
    for (int essai = 0; essai < 3; ++essai) {
        if (essai > 0) attends(spectro.TimeOutAbs);
        courantIllisible_ = false;
        demandeCourant(requete);
        attends(spectro.TimeOutLambda());
        enCours = true;
        attendsReponse([&] { return !enCours || courantIllisible_; });
        if (!courantIllisible_) return;
    }
}

void TSpectreMain::RecoitPointBlanc()
{
    // Stop, or the lost link, while this handler waits: its run is over, nothing more is sent.
    const std::uint64_t interruptions = interruptions_;
    spectro.SetAbsLambda(chaineLue);
    SatureBtn->setVisible(spectro.sature);
    if (spectro.LambdaCourante != spectro.LambdaDemandee || !spectro.stable) {
        // Elsewhere, not settled yet, or no number at all: ask again; after too many misplaced
        // replies the move itself is sent again.
        if (spectro.faireGOTO)
            SetLambdaProche(spectro.LambdaDemandee);
        else
            attends(spectro.TimeOutAbs);
        if (interruptions_ != interruptions) return;
        demandeAbsLambda();
        return;
    }
    const int lambda = spectro.LambdaCourante;
    spectro.AbsBlanc[lambda] = spectro.AbsCourante;
    montreLambda(lambda);
    montreAbs(spectro.AbsCourante);
    if (lambda < spectro.FinLambda) {
        SetLambdaProche(std::min(lambda + spectro.pasLambda, spectro.FinLambda));
        if (interruptions_ != interruptions) return;
        demandeAbsLambda();
        return;
    }
    platform::Prompts::current().beep();
    CompleteBlanc();
    grapheSpectre->etatSpectre = esAttente;
    rendBornes();
    MajAffichage();
    repeintSpectre();
}

void TSpectreMain::RecoitPointBlanc73()
{
    SatureBtn->setVisible(spectro.sature);
    const int lambda = spectro.LambdaCourante;
    const double courant = spectro.setCourant(chaineLue);
    if (courant == PasDeMesure) {
        // No number (noise on the line): this step is scanned again, after the pause of an
        // unstable reading.
        reprendBalayage73(lambda);
        return;
    }
    if (lambda >= 0 && lambda < TailleVecteur) spectro.AbsBlanc[lambda] = courant;
    spectro.LambdaCourante = lambda + spectro.pasLambda;
    // The scan sends its currents one after the other, with no request in between: each line
    // must start empty.
    chaineLue.clear();
    if (spectro.LambdaCourante <= spectro.FinLambda) return;
    platform::Prompts::current().beep();
    montreLambda(spectro.LambdaCourante);
    montreAbs(spectro.AbsCourante);
    CompleteBlanc();
    grapheSpectre->etatSpectre = esAttente;
    rendBornes();
    MajAffichage();
    repeintSpectre();
}

void TSpectreMain::reprendBalayage73(int lambda)
{
    const std::uint64_t interruptions = interruptions_;
    attends(spectro.TimeOutAbs);
    if (interruptions_ != interruptions) return;
    demandeCourant(spectro.getScanDepuis(lambda));
    spectro.Position.oubliee();
}

void TSpectreMain::CompleteBlanc()
{
    Vecteur& B = spectro.AbsBlanc;
    const int fin = spectro.FinLambda;
    // Gaps between steps, and what Stop left unmeasured, are filled from the left: slots filled
    // earlier in the pass serve the later ones, so a gap between two measured values becomes a
    // straight line and a gap at the end repeats the last measured value.
    for (int j = debutEffectif; j <= fin; ++j) {
        if (B[j] != PasDeMesure) continue;
        int i = j + 1;
        while (i <= fin && B[i] == PasDeMesure) ++i;
        if (j == debutEffectif) {
            // The slot left of the run belongs to no measurement of this blank (an older blank,
            // or nothing): the first slot takes the first value measured to its right, and
            // stays empty when nothing was measured at all.
            if (i <= fin) B[j] = B[i];
        } else if (i <= fin) {
            B[j] = B[j - 1] + (B[i] - B[j - 1]) / (i - j + 1);
        } else {
            B[j] = B[j - 1];
        }
    }
    // Isolated spikes: a slot that stands out from both neighbours on the same side by more
    // than 0.02 takes their mean; the slot just smoothed is the left neighbour of the next.
    for (int d = spectro.DebutLambda + 1; d <= fin - 1; ++d) {
        const double n = B[d + 1] - B[d];
        const double p = B[d - 1] - B[d];
        if (n * p > 0 && std::abs(n) > 0.02 && std::abs(p) > 0.02) B[d] = (B[d + 1] + B[d - 1]) / 2;
    }
    SpectreAction->setEnabled(spectro.BlancFait());
}
