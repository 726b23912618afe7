// The faults of the line and of the instrument, in every phase of the link: the search, a long
// move, the zero, the blank, the spectrum, a kinetics run, the standards of a calibration. One
// table, one runner. Each cell checks that
// - the phase ends, by itself or by Stop, within the link's own time-outs;
// - what was measured before the fault stays exactly, and nothing wrong is stored after it;
// - the operator sees what happened (caption, status line, message box);
// - after Stop nothing more is sent to the instrument.
// Most rows run the in-process instrument on the virtual clock; the last ones run lumetra-sim
// on a real pseudo-terminal (ended mid-scan, garbage on the line), on the real clock sped up.
// The kinetics and Beer-Lambert windows read through the same link, one reading at a time: a
// single reading has no second one to disagree with it. A reading that brings nothing is never
// stored: the kinetics window says so beside its panels while it lasts, the Beer-Lambert window
// in a message box when a standard, a typed value or an unknown sample is refused for it.

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "beer/Beer.h"
#include "kinetics/Cinet.h"
#include "platform/SpinEdit.h"
#include "simulator/Instrument.h"
#include "tests/app/BoutBanc.h"
#include "tests/support/LumetraSim.h"

namespace {

// The range of every run of the table: 500 to 540 nm by 2 nm; the 63xx runs start at 496 nm.
constexpr int Debut = 500;
constexpr int Fin = 540;
// The fault strikes once this wavelength is measured: before the middle of the range, so that
// Stop leaves the range as it was.
constexpr int Arme = 516;
// Time the operator waits on a run that no longer moves before pressing Stop.
constexpr std::int64_t Patience = 20000;

// The longest each phase may wait, from the link's fixed timings: one-second deadlines (a little
// over 1000 ms on 55 ms ticks), 100 ms and 1000 ms steps, the pauses.
constexpr std::int64_t UneSeconde = 1100;
constexpr std::int64_t Recherche63 = 500 + 2 * 14 * 100 + 100;
constexpr std::int64_t Recherche73 = UneSeconde + 100;
// To 600 nm from anywhere: a check, at most 21 one-second steps, two checks, 500 ms.
constexpr std::int64_t Loin = UneSeconde + 22 * 1000 + 2 * UneSeconde + 500;
constexpr std::int64_t Zero63 = 3 * (1200 + 6 * UneSeconde);
constexpr std::int64_t Zero73 = 2 * 3 * (250 + 1200 + UneSeconde);
// After Stop, the wait under way runs out (a reading check's deadline) and the handlers go.
constexpr std::int64_t ApresStop = UneSeconde + 250;
// After the device goes, the port finds out at its next look (a one-second step at most).
constexpr std::int64_t ApresPerte = 1000 + 250;
// One more reading asked for, after a spoiled reply: the short move and its checks at most.
constexpr std::int64_t Reprise = 2 * 2500 + 600 + 2 * UneSeconde + 250;

// The kinetics and Beer-Lambert windows read through the main window's link: a kinetics run of
// 2 s over 120 s, and Beer-Lambert points recorded one by one in each mode: by the record button
// (Beer), as standards of a calibration (BeerEtalon) or values of the keyboard mode
// (BeerClavier) typed and entered, as unknown samples after three standards (BeerInconnu).
enum class Phase { Recherche, Deplacement, Zero, Blanc, Spectre, Cinetique, Beer, BeerEtalon, BeerClavier, BeerInconnu };
enum class Issue { Seule, Stop, Perte };                       // how the phase ends
enum class Ecran { Trouve, Introuvable, Echo, Perdu };         // what the window says afterwards
enum class Voie { Virtuelle, Pty };

struct Cellule {
    const char* panne;
    TJenway modele;
    Phase phase;
    // The fault, switched on at the start of the phase (the blank and the spectrum: once Arme is
    // measured). On the pseudo-terminal the faults are lumetra-sim's options instead.
    std::function<void(sim::Pannes&)> arme;
    Issue issue;
    Ecran ecran;
    // What the fault may add to a run that ends by itself: Reprise per spoiled reply, the line
    // time of a flood.
    std::int64_t margeMs = 0;
    // Stop is pressed while a move's reading check waits, deep inside the handlers.
    bool stopPendantUnControle = false;
    Voie voie = Voie::Virtuelle;
    QStringList optionsSim = {};
};

const char* nomPhase(Phase p)
{
    switch (p) {
    case Phase::Recherche: return "detection";
    case Phase::Deplacement: return "long move";
    case Phase::Zero: return "zero";
    case Phase::Blanc: return "blank";
    case Phase::Spectre: return "spectrum";
    case Phase::Cinetique: return "kinetics";
    case Phase::Beer: return "Beer-Lambert";
    case Phase::BeerEtalon: return "Beer-Lambert standards";
    case Phase::BeerClavier: return "Beer-Lambert keyboard values";
    case Phase::BeerInconnu: return "Beer-Lambert unknown samples";
    }
    return "";
}

Tspectro instrumentDe(TJenway modele)
{
    Tspectro s = bout::instrument(modele, Debut, Fin, 2, 3);
    // A blank of an earlier session, which every phase but the blank must leave alone: an
    // absorbance, or on the 7305 a current.
    const double niveau = modele == j7305 ? 8000.0 : 0.0;
    for (int l = 300; l <= 600; ++l) s.AbsBlanc[l] = niveau + (l % 7 == 0 ? 0.0125 : 0.0);
    return s;
}

// Where a row runs: the program's windows and the instrument behind port 3.
class Poste {
public:
    virtual ~Poste() = default;
    virtual TSpectreMain& m() = 0;
    virtual std::int64_t t() const = 0;
    virtual platform::ScriptedPrompts& prompts() = 0;
    // The event loop while the program waits for nothing of its own: as long as encore() holds,
    // until limiteMs pass or apres() says so.
    void tourneTantQue(const std::function<bool()>& encore, std::int64_t limiteMs, const std::function<bool()>& apres)
    {
        const std::int64_t fin = t() + limiteMs;
        while (encore() && t() < fin) {
            QCoreApplication::processEvents();
            m().liaison().VoieSerie.ProcessCommunications();
            if (apres && apres()) return;
            if (!encore()) break;
            pas(5);
        }
    }
    // ... until the blank or the spectrum ends.
    void tourne(std::int64_t limiteMs, const std::function<bool()>& apres)
    {
        tourneTantQue([this] { return enCours(); }, limiteMs, apres);
    }
    // Time goes on whatever the state: replies still on their way arrive.
    void avance(std::int64_t ms)
    {
        const std::int64_t fin = t() + ms;
        while (t() < fin) {
            QCoreApplication::processEvents();
            m().liaison().VoieSerie.ProcessCommunications();
            pas(5);
        }
    }
    // The program's time goes on by ms, the event loop left alone.
    virtual void pas(std::int64_t ms) = 0;
    virtual void panne(const Cellule& c) = 0;
    // When the device went, -1 while it is there.
    virtual std::int64_t perteA() const = 0;
    // Every byte the instrument received, when the program can see them (not on a pty).
    virtual const std::vector<sim::OctetTrace>* recus() const = 0;
    virtual QString peripherique() const = 0;
    // Presses Stop once Patience has passed after now, as the operator would: the click goes
    // through the event loop, wherever the program next lets it run. quand() delays it further.
    virtual void stopApres(std::function<void()> clic, std::function<bool()> quand) = 0;

    bool enCours() const { return grapheSpectre->etatSpectre == esBlancEnCours || grapheSpectre->etatSpectre == esSpectreEnCours; }
};

bool phaseBeer(Phase p) { return p == Phase::Beer || p == Phase::BeerEtalon || p == Phase::BeerClavier || p == Phase::BeerInconnu; }

class PosteVirtuel : public Poste {
public:
    explicit PosteVirtuel(TJenway modele) : b_(instrumentDe(modele))
    {
        // The optics of lumetra-sim --noise 0, so that both ways read the same values.
        sim::Appareil& a = b_.place();
        a.optique().setBruit(0);
        a.optique().setVitesseReaction(0);
        auto avant = a.instrument().surDebranchement;
        a.instrument().surDebranchement = [this, avant] {
            perte_ = b_.horloge.elapsedMs();
            if (avant) avant();
        };
    }
    TSpectreMain& m() override { return b_.m(); }
    std::int64_t t() const override { return b_.horloge.elapsedMs(); }
    platform::ScriptedPrompts& prompts() override { return b_.prompts(); }
    void pas(std::int64_t ms) override { b_.horloge.advance(ms); }
    void panne(const Cellule& c) override { c.arme(b_.appareil->pannes()); }
    std::int64_t perteA() const override { return perte_; }
    const std::vector<sim::OctetTrace>* recus() const override { return &b_.appareil->recus(); }
    QString peripherique() const override { return b_.appareil->peripherique(); }
    sim::Appareil& appareil() { return *b_.appareil; }
    void stopApres(std::function<void()> clic, std::function<bool()> quand) override
    {
        sonde(t() + Patience, std::move(clic), std::move(quand));
    }

private:
    void sonde(std::int64_t a, std::function<void()> clic, std::function<bool()> quand)
    {
        b_.horloge.schedule(a, [this, clic, quand] {
            if (quand && !quand()) {
                sonde(t() + 10, clic, quand);
                return;
            }
            QMetaObject::invokeMethod(m().StopAction, clic, Qt::QueuedConnection);
        });
    }
    bout::Banc b_;
    std::int64_t perte_ = -1;
};

// lumetra-sim on a pseudo-terminal, the program on the real clock, both ten times faster.
class PostePty : public Poste {
public:
    static constexpr double Echelle = 0.1;

    PostePty(TJenway modele, const QStringList& options)
    {
        horloge().setTimeScale(Echelle);
        QString erreur;
        simulateur_ = demarreLumetraSim(QLatin1String(modeleJenway(modele).cle),
                                        QStringList{"--noise", "0", "--cuvette", "echantillon", "--time-scale",
                                                    QString::number(Echelle)} + options,
                                        &erreur);
        EXPECT_TRUE(simulateur_) << erreur.toStdString();
        ports_.setSystemDevices({});
        if (simulateur_) ports_.addPortOption(QStringLiteral("3=") + simulateur_->peripherique());
        platform::PortMap::setCurrent(&ports_);
        fenetres_.emplace(instrumentDe(modele));
        m().show();
    }
    ~PostePty() override
    {
        fenetres_.reset();
        platform::PortMap::setCurrent(nullptr);
        simulateur_.reset();
        horloge().setTimeScale(1.0);
    }
    TSpectreMain& m() override { return fenetres_->main(); }
    std::int64_t t() const override { return horloge().elapsedMs(); }
    platform::ScriptedPrompts& prompts() override { return fenetres_->prompts; }
    void pas(std::int64_t ms) override { horloge().sleep(ms); }
    // The one fault the table asks of a pseudo-terminal at a given moment: the instrument
    // program ends, and the kernel closes the master side. The others are lumetra-sim's options.
    void panne(const Cellule& c) override
    {
        if (!simulateur_ || c.issue != Issue::Perte) return;
        simulateur_->processus().kill();
        simulateur_->processus().waitForFinished(5000);
        perte_ = t();
    }
    std::int64_t perteA() const override { return perte_; }
    const std::vector<sim::OctetTrace>* recus() const override { return nullptr; }
    QString peripherique() const override { return simulateur_ ? simulateur_->peripherique() : QString(); }
    void stopApres(std::function<void()>, std::function<bool()>) override { ADD_FAILURE() << "no Stop row on a pty"; }

private:
    static platform::RealClock& horloge() { return dynamic_cast<platform::RealClock&>(platform::Clock::current()); }
    std::unique_ptr<platform::ProcessusSim> simulateur_;
    platform::PortMap ports_;
    std::optional<FenetresDeTest> fenetres_;
    std::int64_t perte_ = -1;
};

std::unique_ptr<Poste> poste(const Cellule& c)
{
    if (c.voie == Voie::Pty) return std::make_unique<PostePty>(c.modele, c.optionsSim);
    return std::make_unique<PosteVirtuel>(c.modele);
}

// What a phase measures: the blank for the blank, the spectrum for the spectrum.
Vecteur& mesures(Phase p) { return p == Phase::Blanc ? spectro.AbsBlanc : grapheSpectre->valeurY; }

struct Reference {
    Vecteur valeurs;
    std::int64_t dureeMs;
};

// The phase on a clean line, once per model and phase: what every faulty run must store.
const Reference& reference(TJenway modele, Phase phase)
{
    static std::map<std::pair<TJenway, Phase>, Reference> faites;
    const auto cle = std::make_pair(modele, phase);
    if (auto it = faites.find(cle); it != faites.end()) return it->second;
    PosteVirtuel p(modele);
    p.m().ConnectBtn->click();
    EXPECT_EQ(grapheSpectre->etatSpectre, esAttente);
    const std::int64_t debut = p.t();
    (phase == Phase::Blanc ? p.m().BlancAction : p.m().SpectreAction)->trigger();
    p.tourne(4 * 3600 * 1000, {});
    EXPECT_EQ(grapheSpectre->etatSpectre, esAttente);
    return faites[cle] = {mesures(phase), p.t() - debut};
}

// What the operator sees once the phase is over: the main window's caption, status line and
// buttons, the message box of an echo.
void verifieEcran(const Cellule& c, Poste& p)
{
    TSpectreMain& m = p.m();
    const QString modele = QString::fromLatin1(ModelesJenway[c.modele].nom);
    switch (c.ecran) {
    case Ecran::Trouve:
        // A reading that never came leaves the link waiting for one, as it should.
        if (c.phase == Phase::Cinetique || phaseBeer(c.phase))
            EXPECT_TRUE(grapheSpectre->etatSpectre == esAttente || grapheSpectre->etatSpectre == esAbsorbance);
        else
            EXPECT_EQ(grapheSpectre->etatSpectre, esAttente);
        EXPECT_EQ(m.windowTitle(), modele + QStringLiteral(" : tracé de spectre pour Mesurion"));
        EXPECT_EQ(m.statusText(), modele);
        EXPECT_FALSE(m.ConnectBtn->isVisible());
        break;
    case Ecran::Echo:
        EXPECT_EQ(p.prompts().messages(),
                  std::vector<QString>{QStringLiteral("Spectro trouvé sur COM3\r\nmais réponse incorrecte : écho ?")});
        [[fallthrough]];
    case Ecran::Introuvable:
        EXPECT_EQ(grapheSpectre->etatSpectre, esTest);
        EXPECT_EQ(m.windowTitle(), QStringLiteral("Spectro Jenway non trouvé"));
        EXPECT_EQ(m.statusText(), QStringLiteral("Cliquer sur le bouton Config."));
        EXPECT_TRUE(m.ConnectBtn->isVisible());
        EXPECT_TRUE(m.connectMemo->isVisible());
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

// How a run ended, against how its row says it must.
struct FinDeRun {
    std::int64_t dureeMs;        // from its start to its end
    std::int64_t dureeJusteMs;   // what the run takes on a clean line
    std::int64_t armeA;          // when the fault struck
    std::optional<std::int64_t> stopA;
    bool stopActif;              // Stop could still be pressed: the run had not ended
};

void verifieFin(const Cellule& c, Poste& p, const FinDeRun& r)
{
    const std::int64_t fin = p.t();
    switch (c.issue) {
    case Issue::Seule:
        EXPECT_LE(r.dureeMs, r.dureeJusteMs + c.margeMs) << "ends by itself";
        break;
    case Issue::Stop:
        ASSERT_TRUE(r.stopA);
        EXPECT_TRUE(r.stopActif) << "the run had ended by itself before Stop";
        EXPECT_GE(*r.stopA - r.armeA, Patience);
        EXPECT_LE(fin - *r.stopA, ApresStop);
        break;
    case Issue::Perte:
        ASSERT_GE(p.perteA(), 0);
        EXPECT_LE(fin - p.perteA(), ApresPerte + (c.voie == Voie::Pty ? 5000 : 0));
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
// checks what the phases of the spectrum do: the run ends (a calibration's reading returns)
// within the link's time-outs, what was read before the fault stays, nothing else but what the
// instrument reads is stored, the operator is told, nothing is sent after Stop.
void executeAcquisition(const Cellule& c)
{
    ASSERT_EQ(c.voie, Voie::Virtuelle);
    PosteVirtuel p(c.modele);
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
            p.stopApres(
                [&] {
                    stopA = p.t();
                    stopActif = enCours() && f.StopBtn->isVisible() && f.StopBtn->isEnabled();
                    alerteAvantStop = f.AlerteLecture->isVisible();
                    f.StopBtn->click();
                },
                {});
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
        verifieFin(c, p, {fin - debut, (f.DureeMesure + f.DeltatMesure) * 1000 + UneSeconde, armeA, stopA, stopActif});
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
    if (stopA) {
        std::string envoye;
        for (const sim::OctetTrace& o : *p.recus())
            if (o.envoyeA > *stopA) envoye += o.octet == '\r' ? '|' : o.octet;
        EXPECT_EQ(envoye, "") << "sent after Stop";
    }
}

void execute(const Cellule& c)
{
    if (c.phase == Phase::Cinetique || phaseBeer(c.phase)) {
        executeAcquisition(c);
        return;
    }
    // Before the row's own windows and instrument exist: the reference has its own.
    const bool run = c.phase == Phase::Blanc || c.phase == Phase::Spectre;
    const Reference* juste = run ? &reference(c.modele, c.phase) : nullptr;
    std::unique_ptr<Poste> p = poste(c);
    TSpectreMain& m = p->m();
    const Vecteur blancAvant = spectro.AbsBlanc;
    const std::int64_t recherche = c.modele <= genova ? Recherche63 : Recherche73;

    if (c.phase == Phase::Recherche) {
        p->panne(c);
    } else {
        m.ConnectBtn->click();
        QCoreApplication::processEvents();
        ASSERT_EQ(grapheSpectre->etatSpectre, esAttente) << "the search before the fault";
    }
    const std::int64_t debut = p->t();
    std::optional<Vecteur> avantPanne, avantFin;
    // The last values as the run left them, before Stop or the lost link completes them.
    const std::function<void()> photo = [&] { avantFin = mesures(c.phase); };
    std::optional<std::int64_t> stopA;
    bool stopActif = false;
    std::optional<std::pair<double, double>> courants;
    auto fin = p->t();

    switch (c.phase) {
    case Phase::Recherche:
        m.ConnectBtn->click();
        EXPECT_LE(p->t() - debut, recherche);
        break;
    case Phase::Deplacement:
        p->panne(c);
        m.liaison().SetLambdaLoin(600);
        EXPECT_LE(p->t() - debut, Loin);
        break;
    case Phase::Zero: {
        m.liaison().SetZeroProc();
        courants = {spectro.CourantObscurite, spectro.CourantBlanc};
        const std::int64_t d = p->t();
        p->panne(c);
        m.liaison().SetZeroProc();
        EXPECT_LE(p->t() - d, c.modele <= genova ? Zero63 : Zero73);
        break;
    }
    case Phase::Cinetique:
    case Phase::Beer:
    case Phase::BeerEtalon:
    case Phase::BeerClavier:
    case Phase::BeerInconnu:
        break;
    case Phase::Blanc:
    case Phase::Spectre: {
        const Vecteur& v = mesures(c.phase);
        const auto perteDuPort = m.liaison().VoieSerie.OnLinkLost;
        m.liaison().VoieSerie.OnLinkLost = [&, perteDuPort] {
            photo();
            perteDuPort();
        };
        (c.phase == Phase::Blanc ? m.BlancAction : m.SpectreAction)->trigger();
        std::int64_t armeA = 0;
        p->tourne(4 * 3600 * 1000, [&] {
            if (v[Arme] == PasDeMesure) return false;
            avantPanne = v;
            armeA = p->t();
            p->panne(c);
            return true;
        });
        ASSERT_TRUE(avantPanne) << "the run ended before " << Arme << " nm";
        if (c.issue == Issue::Stop) {
            p->stopApres(
                [&] {
                    photo();
                    stopA = p->t();
                    stopActif = m.StopAction->isEnabled();
                    m.StopAction->trigger();
                },
                c.stopPendantUnControle ? std::function<bool()>([&] { return m.liaison().LambdaEnCours; })
                                        : std::function<bool()>());
        }
        p->tourne(4 * 3600 * 1000, {});
        fin = p->t();
        if (!avantFin) photo();
        verifieFin(c, *p, {fin - debut, juste->dureeMs, armeA, stopA, stopActif});
        break;
    }
    }
    // Replies still on their way arrive, and change nothing.
    const Vecteur aLaFin = mesures(c.phase);
    p->avance(10000);
    EXPECT_FALSE(p->enCours());

    verifieEcran(c, *p);
    if (c.ecran != Ecran::Echo && !run) {
        EXPECT_TRUE(p->prompts().messages().empty());
    }

    // What was measured.
    if (c.phase != Phase::Blanc) {
        EXPECT_EQ(spectro.AbsBlanc, blancAvant) << "the blank of before";
    }
    if (courants && c.modele == j7305) {
        // Either kept or measured again on a clean line: never replaced by noise.
        EXPECT_EQ(spectro.CourantObscurite, courants->first);
        EXPECT_EQ(spectro.CourantBlanc, courants->second);
    }
    if (avantPanne) {
        const Vecteur& v = mesures(c.phase);
        EXPECT_EQ(v, aLaFin) << "changed by a late reply";
        std::vector<int> perdus, faux;
        for (int l = 0; l < TailleVecteur; ++l) {
            if ((*avantPanne)[l] != PasDeMesure && v[l] != (*avantPanne)[l]) perdus.push_back(l);
            if ((*avantFin)[l] != PasDeMesure && (*avantFin)[l] != juste->valeurs[l]) faux.push_back(l);
        }
        EXPECT_TRUE(perdus.empty()) << "measured before the fault, then changed: " << perdus.size() << " from "
                                    << perdus.front() << " nm";
        EXPECT_TRUE(faux.empty()) << "stored but not what the instrument reads: " << faux.size() << " from "
                                  << faux.front() << " nm";
        if (c.issue == Issue::Seule) {
            for (int l = Debut; l <= Fin; l += 2) EXPECT_NE(v[l], PasDeMesure) << l;
        }
    }
    if (stopA) {
        std::string apres;
        for (const sim::OctetTrace& o : *p->recus())
            if (o.envoyeA > *stopA) apres += o.octet == '\r' ? '|' : o.octet;
        EXPECT_EQ(apres, "") << "sent after Stop";
    }
}

void executeTable(Voie voie)
{
    using P = sim::Pannes;
    auto parasites = [](int octets, int reponses) {
        return [=](P& p) {
            p.parasites = octets;
            p.reponsesParasitees = reponses;
        };
    };
    const auto echo = [](P& p) { p.echo = true; };
    const auto muet = [](P& p) { p.muet = true; };
    const auto deux = [](P& p) { p.deuxCaracteres = true; };
    const auto lambdaFausse = [](P& p) { p.lambdaFausse = 3; };
    const auto sansOK = [](P& p) { p.sansOK = true; };
    const auto okCR = [](P& p) { p.okAvecCR = true; };
    const auto okTard = [](P& p) { p.okRetardMs = 3000; };
    const auto okDouble = [](P& p) { p.okRepeteMs = 1500; };
    const auto sansCR = [](P& p) { p.sansCR = 1; };
    const auto deluge = [](P& p) { p.deluge = 3000; };
    const auto coupe = [](P& p) { p.coupureMs = 300; };
    const auto parti = [](P& p) { p.debranchementApres = 0; };
    // 3000 bytes at 1200 baud: 25 s of line time.
    constexpr std::int64_t Deluge = 26000;

    using enum Phase;
    using enum Issue;
    using enum Ecran;
    const std::vector<Cellule> table = {
        // The search.
        {"echo", j6300, Recherche, echo, Seule, Echo},
        {"silence", j6300, Recherche, muet, Seule, Introuvable},
        {"two characters", j6300, Recherche, deux, Seule, Introuvable},
        {"wrong wavelength", j6300, Recherche, lambdaFausse, Seule, Trouve},
        {"garbage on every reply", j6300, Recherche, parasites(4, -1), Seule, Trouve},
        {"a reply without CR", j6300, Recherche, sansCR, Seule, Trouve},
        {"a flood without end of line", j6300, Recherche, deluge, Seule, Introuvable},
        {"gone at the first reply", j6300, Recherche, parti, Seule, Introuvable},
        {"silence", j7305, Recherche, muet, Seule, Introuvable},
        {"echo", j7305, Recherche, echo, Seule, Trouve},
        {"gone at the first reply", j7305, Recherche, parti, Seule, Introuvable},
        // A long move.
        {"echo", j6300, Deplacement, echo, Seule, Trouve},
        {"silence", j6300, Deplacement, muet, Seule, Trouve},
        {"no OK", j6300, Deplacement, sansOK, Seule, Trouve},
        {"a late OK", j6300, Deplacement, okTard, Seule, Trouve},
        {"a doubled OK", j6300, Deplacement, okDouble, Seule, Trouve},
        {"garbage on every reply", j6300, Deplacement, parasites(4, -1), Seule, Trouve},
        {"a flood without end of line", j6300, Deplacement, deluge, Seule, Trouve},
        {"gone", j6300, Deplacement, parti, Seule, Perdu},
        {"no OK", j7305, Deplacement, sansOK, Seule, Trouve},
        {"gone", j7305, Deplacement, parti, Seule, Perdu},
        // The zero.
        {"silence", j6300, Zero, muet, Seule, Trouve},
        {"garbage on every reply", j6300, Zero, parasites(4, -1), Seule, Trouve},
        {"gone", j6300, Zero, parti, Seule, Perdu},
        {"garbage on every reply", j7305, Zero, parasites(4, -1), Seule, Trouve},
        {"garbage on two replies", j7305, Zero, parasites(4, 2), Seule, Trouve},
        {"a current without CR", j7305, Zero, sansCR, Seule, Trouve},
        {"gone", j7305, Zero, parti, Seule, Perdu},
        // The blank.
        {"echo", j6300, Blanc, echo, Stop, Trouve},
        {"silence", j6300, Blanc, muet, Stop, Trouve},
        {"two characters", j6300, Blanc, deux, Stop, Trouve},
        {"wrong wavelength", j6300, Blanc, lambdaFausse, Seule, Trouve, 3 * Reprise},
        {"garbage on three replies", j6300, Blanc, parasites(4, 3), Seule, Trouve, 3 * Reprise},
        {"garbage on every reply", j6300, Blanc, parasites(4, -1), Stop, Trouve},
        {"a reply without CR", j6300, Blanc, sansCR, Stop, Trouve},
        {"no OK, Stop during a reading check", j6300, Blanc, sansOK, Stop, Trouve, 0, true},
        {"a late OK", j6300, Blanc, okTard, Seule, Trouve, 12 * Reprise},
        {"a flood without end of line", j6300, Blanc, deluge, Seule, Trouve, Deluge + Reprise},
        {"gone", j6300, Blanc, parti, Perte, Perdu},
        {"garbage on two replies", j7305, Blanc, parasites(4, 2), Seule, Trouve, 2 * Reprise},
        {"silence", j7305, Blanc, muet, Stop, Trouve},
        {"gone", j7305, Blanc, parti, Perte, Perdu},
        // The spectrum.
        {"echo", j6300, Spectre, echo, Stop, Trouve},
        {"silence", j6300, Spectre, muet, Stop, Trouve},
        {"wrong wavelength", j6300, Spectre, lambdaFausse, Seule, Trouve, 3 * Reprise},
        {"garbage on three replies", j6300, Spectre, parasites(4, 3), Seule, Trouve, 3 * Reprise},
        {"garbage on every reply", j6300, Spectre, parasites(4, -1), Stop, Trouve},
        {"a reply without CR", j6300, Spectre, sansCR, Stop, Trouve},
        {"no OK", j6300, Spectre, sansOK, Seule, Trouve, 13 * 2 * UneSeconde},
        {"no OK, Stop during a reading check", j6300, Spectre, sansOK, Stop, Trouve, 0, true},
        {"OK with CR", j6300, Spectre, okCR, Seule, Trouve, 13 * Reprise},
        {"a late OK", j6300, Spectre, okTard, Seule, Trouve, 12 * Reprise},
        {"a doubled OK", j6300, Spectre, okDouble, Seule, Trouve, 12 * Reprise},
        {"replies cut in two", j6300, Spectre, coupe, Seule, Trouve, 13 * Reprise},
        {"a flood without end of line", j6300, Spectre, deluge, Seule, Trouve, Deluge + Reprise},
        {"gone", j6300, Spectre, parti, Perte, Perdu},
        {"garbage on three replies", j7300, Spectre, parasites(4, 3), Seule, Trouve, 3 * Reprise},
        // Its position checks are not read: without "OK" a short move always makes both.
        {"no OK, Stop during a reading check", j7300, Spectre, sansOK, Stop, Trouve, 0, true},
        {"gone", j7300, Spectre, parti, Perte, Perdu},
        {"garbage on two replies", j7305, Spectre, parasites(4, 2), Seule, Trouve, 2 * Reprise},
        {"a current without CR", j7305, Spectre, sansCR, Seule, Trouve, Reprise},
        // Its scan streams by itself: once started, it hears no request to echo.
        {"echo", j7305, Spectre, echo, Seule, Trouve},
        {"gone", j7305, Spectre, parti, Perte, Perdu},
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
        // lumetra-sim on a pseudo-terminal: ended mid-scan, and garbage on three replies from the
        // middle of the scan on (one reply for the search, two for the move to 496 nm, two or
        // three per point come first).
        {"lumetra-sim ended", j6300, Spectre, {}, Perte, Perdu, 0, false, Voie::Pty},
        {"garbage on three replies", j6300, Spectre, {}, Seule, Trouve, 3 * Reprise + 5000, false, Voie::Pty,
         {"--garbage", "4", "--garbage-replies", "3", "--faults-after", "39"}},
    };
    for (const Cellule& c : table) {
        if (c.voie != voie) continue;
        SCOPED_TRACE(std::string(ModelesJenway[c.modele].nom) + ", " + nomPhase(c.phase) + ": " + c.panne);
        execute(c);
    }
}

}  // namespace

TEST(Pannes, EveryFaultInEveryPhaseOnTheSimulatedInstrument) { executeTable(Voie::Virtuelle); }

TEST(Pannes, TheInstrumentProgramEndingAndGarbageOnARealPseudoTerminal) { executeTable(Voie::Pty); }
