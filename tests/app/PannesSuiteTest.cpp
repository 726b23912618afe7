// The faults of the line and of the instrument during a kinetics run and while Beer-Lambert
// points are recorded, through the windows that read through the main window's link. One table,
// one runner. Each cell checks that
// - the run ends (a calibration's reading returns), by itself or by Stop, within the link's own
//   time-outs;
// - what was read before the fault stays exactly, and nothing wrong is stored after it;
// - the operator sees what happened (caption, status line, message box);
// - after Stop nothing more is sent to the instrument.
// The rows run the in-process instrument on the virtual clock. The kinetics and Beer-Lambert
// windows read through the same link, one reading at a time: a single reading has no second one
// to disagree with it. A reading that brings nothing is never stored: the kinetics window says
// so beside its panels while it lasts, the Beer-Lambert window in a message box when a standard,
// a typed value or an unknown sample is refused for it. The link's own phases (the search, the
// moves, the zero, the blank, the spectrum) have their table on the link alone
// (tests/instrument/PannesLiaisonTest.cpp).

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

#include "beer/Beer.h"
#include "kinetics/Cinet.h"
#include "platform/SpinEdit.h"
#include "tests/app/BoutBanc.h"
#include "tests/instrument/Pannes.h"

using namespace pannes;

namespace {

// A kinetics run of 2 s over 120 s, and Beer-Lambert points recorded one by one in each mode: by
// the record button (Beer), as standards of a calibration (BeerEtalon) or values of the keyboard
// mode (BeerClavier) typed and entered, as unknown samples after three standards (BeerInconnu).
enum class Phase { Cinetique, Beer, BeerEtalon, BeerClavier, BeerInconnu };
enum class Ecran { Trouve, Perdu };  // what the window says afterwards

struct Cellule {
    const char* panne;
    TJenway modele;
    Phase phase;
    // The fault, switched on once the run holds ArmeCinetique samples, or once EtalonsAvant
    // points are recorded.
    std::function<void(sim::Pannes&)> arme;
    Issue issue;
    Ecran ecran;
    // What the fault may add to a reading: Reprise per spoiled reply, the line time of a flood.
    std::int64_t margeMs = 0;
};

const char* nomPhase(Phase p)
{
    switch (p) {
    case Phase::Cinetique: return "kinetics";
    case Phase::Beer: return "Beer-Lambert";
    case Phase::BeerEtalon: return "Beer-Lambert standards";
    case Phase::BeerClavier: return "Beer-Lambert keyboard values";
    case Phase::BeerInconnu: return "Beer-Lambert unknown samples";
    }
    return "";
}

// Where a row runs: the program's windows and the instrument behind port 3.
class Poste {
public:
    explicit Poste(TJenway modele) : b_(instrumentDe(modele))
    {
        prepareAppareil(b_.place(), b_.horloge, perte_);
    }
    TSpectreMain& m() { return b_.m(); }
    std::int64_t t() const { return b_.horloge.elapsedMs(); }
    platform::ScriptedPrompts& prompts() { return b_.prompts(); }
    // The event loop while the program waits for nothing of its own: as long as encore() holds,
    // until limiteMs pass or apres() says so.
    void tourneTantQue(const std::function<bool()>& encore, std::int64_t limiteMs, const std::function<bool()>& apres)
    {
        pannes::tourneTantQue(m().liaison().VoieSerie, [this] { return t(); },
                              [this](std::int64_t ms) { b_.horloge.advance(ms); }, encore, limiteMs, apres);
    }
    // Time goes on whatever the state: replies still on their way arrive.
    void avance(std::int64_t ms) { b_.avance(ms); }
    void panne(const Cellule& c) { c.arme(b_.appareil->pannes()); }
    // When the device went, -1 while it is there.
    std::int64_t perteA() const { return perte_; }
    // Every byte the instrument received.
    const std::vector<sim::OctetTrace>& recus() const { return b_.appareil->recus(); }
    QString peripherique() const { return b_.appareil->peripherique(); }
    sim::Appareil& appareil() { return *b_.appareil; }
    // Presses Stop once Patience has passed after now, as the operator would: the click goes
    // through the event loop, wherever the program next lets it run.
    void stopApres(std::function<void()> clic) { sonde(t() + Patience, std::move(clic)); }

private:
    void sonde(std::int64_t a, std::function<void()> clic)
    {
        b_.horloge.schedule(a, [this, clic] { QMetaObject::invokeMethod(m().StopAction, clic, Qt::QueuedConnection); });
    }
    bout::Banc b_;
    std::int64_t perte_ = -1;
};

// What the operator sees once the run is over: the main window's caption, status line and
// buttons.
void verifieEcran(const Cellule& c, Poste& p)
{
    TSpectreMain& m = p.m();
    const QString modele = QString::fromLatin1(ModelesJenway[c.modele].nom);
    switch (c.ecran) {
    case Ecran::Trouve:
        // A reading that never came leaves the link waiting for one, as it should.
        EXPECT_TRUE(grapheSpectre->etatSpectre == esAttente || grapheSpectre->etatSpectre == esAbsorbance);
        EXPECT_EQ(m.windowTitle(), modele + QStringLiteral(" : tracé de spectre pour Mesurion"));
        EXPECT_EQ(m.statusText(), modele);
        EXPECT_FALSE(m.ConnectBtn->isVisible());
        break;
    case Ecran::Perdu:
        EXPECT_EQ(grapheSpectre->etatSpectre, esTest);
        EXPECT_EQ(m.windowTitle(), QStringLiteral("Spectro Jenway non trouvé"));
        EXPECT_EQ(m.statusText(), QStringLiteral("Liaison perdue avec le spectro ") + p.peripherique());
        EXPECT_TRUE(m.ConnectBtn->isVisible());
        EXPECT_TRUE(m.connectMemo->isVisible());
        EXPECT_FALSE(m.liaison().LiaisonOuverte());
        break;
    }
}

// The samples of a kinetics run or the standards of a calibration, as the window holds them.
struct Points {
    std::vector<double> x, y;
    bool operator==(const Points&) const = default;
};

Points points(const Tgraphe& g)
{
    Points p;
    for (int i = 0; i < g.NbrePoints; ++i) {
        p.x.push_back(g.valeurX[static_cast<std::size_t>(i)]);
        p.y.push_back(g.valeurY[static_cast<std::size_t>(i)]);
    }
    return p;
}

// The fault strikes once the kinetics run holds this many samples: more than half of what the
// run asks (61), so that Stop keeps the run.
constexpr int ArmeCinetique = 32;
// Standards recorded on a clean line before the fault, and recordings tried after it.
constexpr int EtalonsAvant = 3;
constexpr int EtalonsApres = 5;

// A kinetics run or standards of a calibration, read through the main window's link. Each row
// checks what the link's own phases do: the run ends (a calibration's reading returns)
// within the link's time-outs, what was read before the fault stays, nothing else but what the
// instrument reads is stored, the operator is told, nothing is sent after Stop.
void execute(const Cellule& c)
{
    Poste p(c.modele);
    TSpectreMain& m = p.m();
    m.ConnectBtn->click();
    QCoreApplication::processEvents();
    ASSERT_EQ(grapheSpectre->etatSpectre, esAttente) << "the search before the fault";
    const Vecteur blancAvant = spectro.AbsBlanc;
    std::optional<Points> avantPanne;
    std::optional<std::int64_t> stopA;
    std::size_t messagesAvant = 0;
    const Tgraphe* graphe = nullptr;

    if (c.phase == Phase::Cinetique) {
        m.CinetAction->trigger();
        QCoreApplication::processEvents();
        ASSERT_NE(CinetiqueForm, nullptr);
        TCinetiqueForm& f = *CinetiqueForm;
        graphe = f.Graphe.get();
        f.LambdaBtn->click();
        f.ZeroBtn->click();
        ASSERT_EQ(f.EtatAcq, eaAttente);
        p.appareil().instrument().remplit(sim::Contenu::Echantillon);
        const std::int64_t debut = p.t();
        f.StartBtn->click();
        const auto enCours = [&f] { return f.EtatAcq == eaEnCours; };
        std::int64_t armeA = 0;
        p.tourneTantQue(enCours, 3600 * 1000, [&] {
            if (f.Graphe->NbrePoints < ArmeCinetique) return false;
            avantPanne = points(*f.Graphe);
            messagesAvant = p.prompts().messages().size();
            armeA = p.t();
            p.panne(c);
            return true;
        });
        ASSERT_TRUE(avantPanne) << "the run ended before " << ArmeCinetique << " samples";
        bool stopActif = false;
        bool alerteAvantStop = false;
        if (c.issue == Issue::Stop) {
            p.stopApres([&] {
                stopA = p.t();
                stopActif = enCours() && f.StopBtn->isVisible() && f.StopBtn->isEnabled();
                alerteAvantStop = f.AlerteLecture->isVisible();
                f.StopBtn->click();
            });
        }
        p.tourneTantQue(enCours, 3600 * 1000, {});
        if (c.issue == Issue::Stop) {
            // Every reading since the fault brought nothing: the window says so.
            EXPECT_TRUE(alerteAvantStop) << "readings failing and nothing said";
            EXPECT_TRUE(f.AlerteLecture->text().startsWith(QStringLiteral("Pas de mesure depuis ")))
                << f.AlerteLecture->text().toStdString();
        }
        EXPECT_FALSE(f.AlerteLecture->isVisible()) << "a word on failing readings outlives the run";
        const std::int64_t fin = p.t();
        // The first sample past the duration ends it: one interval and one reading later.
        verifieFin(c.issue, c.margeMs, fin, p.perteA(), 0,
                   {fin - debut, (f.DureeMesure + f.DeltatMesure) * 1000 + UneSeconde, armeA, stopA, stopActif});
        EXPECT_EQ(f.EtatAcq, eaTerminee) << "the run keeps its samples";
        // The times of the samples: whole seconds from the start, in order, within the run.
        for (int i = 1; i < f.Graphe->NbrePoints; ++i)
            EXPECT_GT(f.Graphe->valeurX[i], f.Graphe->valeurX[i - 1]) << i;
    } else {
        m.BeerAction->trigger();
        QCoreApplication::processEvents();
        ASSERT_NE(BeerForm, nullptr);
        TBeerForm& f = *BeerForm;
        graphe = f.Graphe.get();
        f.FormActivate();
        ASSERT_EQ(f.ModeAcq, maIncrement);
        f.LambdaSE->setValue(600);
        f.MajBtn->click();
        p.avance(2100);
        ASSERT_TRUE(f.ZeroBtn->isEnabled());
        f.ZeroBtn->click();
        p.appareil().instrument().remplit(sim::Contenu::Echantillon);
        // The mode, as the mode dialog leaves it: concentrations up to 1 mol/L, values 0 to 10.
        const bool clavier = c.phase == Phase::BeerEtalon || c.phase == Phase::BeerClavier;
        if (c.phase != Phase::Beer) {
            f.ModeAcq = c.phase == Phase::BeerClavier ? maClavier : maBeer;
            f.concMax = 1;
            f.Graphe->mondeX->mini = 0;
            f.Graphe->mondeX->maxi = 10;
            f.InitAttente();
        }
        // "1" reads the same under every decimal separator.
        const auto etalon = [&f] {
            f.ClavierEdit->setText(QStringLiteral("1"));
            f.ClavierEditKeyPress();
        };
        for (int i = 0; i < EtalonsAvant; ++i) {
            if (clavier || c.phase == Phase::BeerInconnu)
                etalon();
            else
                f.EnregistreBtn->click();
        }
        ASSERT_EQ(f.Graphe->NbrePoints, EtalonsAvant);
        avantPanne = points(*f.Graphe);
        messagesAvant = p.prompts().messages().size();
        p.panne(c);
        std::size_t refus = 0;
        for (int i = 0; i < EtalonsApres; ++i) {
            SCOPED_TRACE(i);
            const int avant = f.Graphe->NbrePoints + f.NbreCalc;
            const std::size_t dits = p.prompts().messages().size();
            const std::int64_t debut = p.t();
            if (clavier)
                etalon();
            else
                f.EnregistreBtn->click();
            // One reading: its one-second deadline, what the fault adds.
            EXPECT_LE(p.t() - debut, UneSeconde + c.margeMs) << "the reading returns";
            const bool pris = f.Graphe->NbrePoints + f.NbreCalc == avant + 1;
            EXPECT_TRUE(pris || f.Graphe->NbrePoints + f.NbreCalc == avant);
            // A reading that brought nothing is refused and the window says why, except in the
            // increment mode and once the link is gone (the main window says that).
            const bool ditPourquoi = !pris && c.phase != Phase::Beer && m.liaison().LiaisonOuverte();
            EXPECT_EQ(p.prompts().messages().size(), dits + (ditPourquoi ? 1 : 0));
            if (ditPourquoi) {
                EXPECT_EQ(p.prompts().messages().back(), TexteSansMesure());
                ++refus;
            }
            if (clavier) {
                EXPECT_EQ(f.ClavierEdit->text(), pris ? QString() : QStringLiteral("1")) << "the typed value";
            }
            // The operator takes a second before the next one; the port finds a lost device.
            p.avance(1000);
        }
        messagesAvant += refus;
        if (c.phase == Phase::BeerInconnu) {
            // Every unknown sample stored is what the instrument reads.
            for (int k = 0; k < f.NbreCalc; ++k) EXPECT_EQ(f.AbsCalc[k], avantPanne->y.front()) << "unknown sample " << k;
        }
        if (c.issue == Issue::Perte) {
            ASSERT_GE(p.perteA(), 0);
        }
    }
    // Replies still on their way arrive, and change nothing.
    const Points aLaFin = points(*graphe);
    p.avance(10000);
    EXPECT_EQ(points(*graphe), aLaFin) << "changed by a late reply";

    verifieEcran(c, p);
    const std::vector<QString>& messages = p.prompts().messages();
    EXPECT_EQ(messages.size(), messagesAvant) << "a message box after the fault: " << messages.back().toStdString();
    EXPECT_EQ(spectro.AbsBlanc, blancAvant) << "the blank of before";

    // Noise and reaction are off: every reading of the sample gives what the first one gave.
    ASSERT_FALSE(avantPanne->y.empty());
    const double lu = avantPanne->y.front();
    const Points apres = points(*graphe);
    ASSERT_GE(apres.x.size(), avantPanne->x.size());
    EXPECT_TRUE(std::equal(avantPanne->x.begin(), avantPanne->x.end(), apres.x.begin()) &&
                std::equal(avantPanne->y.begin(), avantPanne->y.end(), apres.y.begin()))
        << "read before the fault, then changed";
    std::vector<std::size_t> faux;
    for (std::size_t i = 0; i < apres.y.size(); ++i)
        if (apres.y[i] != lu) faux.push_back(i);
    EXPECT_TRUE(faux.empty()) << "stored but not what the instrument reads: " << faux.size() << " from point "
                              << faux.front() << " (" << apres.y[faux.front()] << " for " << lu << ")";
    if (stopA) rienApresStop(p.recus(), *stopA);
}

void executeTable()
{
    using enum Phase;
    using enum Issue;
    using enum Ecran;
    const std::vector<Cellule> table = {
        // A kinetics run.
        // A run whose readings bring nothing goes on until Stop.
        {"echo", j6300, Cinetique, echo, Stop, Trouve},
        {"silence", j6300, Cinetique, muet, Stop, Trouve},
        {"two characters", j6300, Cinetique, deux, Stop, Trouve},
        {"garbage on every reply", j6300, Cinetique, parasites(4, -1), Stop, Trouve},
        {"wrong wavelength", j6300, Cinetique, lambdaFausse, Seule, Trouve},
        {"garbage on three replies", j6300, Cinetique, parasites(4, 3), Seule, Trouve},
        {"a reply without CR", j6300, Cinetique, sansCR, Seule, Trouve},
        {"replies cut in two", j6300, Cinetique, coupe, Seule, Trouve},
        {"a flood without end of line", j6300, Cinetique, deluge, Seule, Trouve, Deluge},
        {"gone", j6300, Cinetique, parti, Perte, Perdu},
        {"garbage on two replies", j7305, Cinetique, parasites(4, 2), Seule, Trouve},
        {"gone", j7305, Cinetique, parti, Perte, Perdu},
        // Standards of a calibration, one reading each.
        {"echo", j6300, Beer, echo, Seule, Trouve},
        {"silence", j6300, Beer, muet, Seule, Trouve},
        {"wrong wavelength", j6300, Beer, lambdaFausse, Seule, Trouve, Reprise},
        {"garbage on every reply", j6300, Beer, parasites(4, -1), Seule, Trouve},
        {"a reply without CR", j6300, Beer, sansCR, Seule, Trouve},
        {"a flood without end of line", j6300, Beer, deluge, Seule, Trouve, Deluge},
        {"gone", j6300, Beer, parti, Perte, Perdu},
        {"garbage on two replies", j7305, Beer, parasites(4, 2), Seule, Trouve},
        {"gone", j7305, Beer, parti, Perte, Perdu},
        // The same standards typed as concentrations, as values of the keyboard mode, and
        // unknown samples after three standards: a reading that brings nothing is refused.
        {"echo", j6300, BeerEtalon, echo, Seule, Trouve},
        {"silence", j6300, BeerEtalon, muet, Seule, Trouve},
        {"garbage on every reply", j6300, BeerEtalon, parasites(4, -1), Seule, Trouve},
        {"a reply without CR", j6300, BeerEtalon, sansCR, Seule, Trouve},
        {"gone", j6300, BeerEtalon, parti, Perte, Perdu},
        {"echo", j6300, BeerClavier, echo, Seule, Trouve},
        {"silence", j6300, BeerClavier, muet, Seule, Trouve},
        {"garbage on two replies", j7305, BeerClavier, parasites(4, 2), Seule, Trouve},
        {"echo", j6300, BeerInconnu, echo, Seule, Trouve},
        {"silence", j6300, BeerInconnu, muet, Seule, Trouve},
        {"garbage on every reply", j6300, BeerInconnu, parasites(4, -1), Seule, Trouve},
        {"gone", j7305, BeerInconnu, parti, Perte, Perdu},
    };
    for (const Cellule& c : table) {
        SCOPED_TRACE(std::string(ModelesJenway[c.modele].nom) + ", " + nomPhase(c.phase) + ": " + c.panne);
        execute(c);
    }
}

}  // namespace

TEST(Pannes, EveryFaultDuringAKineticsRunOrABeerLambertRecording) { executeTable(); }
