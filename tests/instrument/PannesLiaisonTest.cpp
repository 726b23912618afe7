// The faults of the line and of the instrument in every phase of the link alone: the search, a
// long move, the zero, the blank, the spectrum. One table, one runner. Each cell checks that
// - the phase ends, by itself or by Stop, within the link's own time-outs;
// - what was measured before the fault stays exactly, and nothing wrong is stored after it;
// - the link tells its listener what happened (found or not, lost and which device), and the
//   echo's message box is shown;
// - after Stop nothing more is sent to the instrument.
// Most rows run the in-process instrument on the virtual clock; the last ones run lumetra-sim
// on a real pseudo-terminal (ended mid-scan, garbage on the line), on the real clock sped up.
// The kinetics and Beer-Lambert windows' rows are in tests/app/PannesSuiteTest.cpp.

#include <QCoreApplication>
#include <QMetaObject>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/instrument/BancLiaison.h"
#include "tests/instrument/Pannes.h"
#include "tests/support/LumetraSim.h"

using namespace pannes;

namespace {

// The fault strikes once this wavelength is measured: before the middle of the range, so that
// Stop leaves the range as it was.
constexpr int Arme = 516;

constexpr std::int64_t Recherche63 = 500 + 2 * 14 * 100 + 100;
constexpr std::int64_t Recherche73 = UneSeconde + 100;
// To 600 nm from anywhere: a check, at most 21 one-second steps, two checks, 500 ms.
constexpr std::int64_t Loin = UneSeconde + 22 * 1000 + 2 * UneSeconde + 500;
constexpr std::int64_t Zero63 = 3 * (1200 + 6 * UneSeconde);
constexpr std::int64_t Zero73 = 2 * 3 * (250 + 1200 + UneSeconde);

enum class Phase { Recherche, Deplacement, Zero, Blanc, Spectre };
enum class Ecran { Trouve, Introuvable, Echo, Perdu };  // what the link says afterwards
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
    }
    return "";
}

// Where a row runs: the link, what it fills and what it tells, and the instrument behind port 3.
class Poste {
public:
    virtual ~Poste() = default;
    virtual liaisontest::BancLiaison& b() = 0;
    TLiaisonSpectro& liaison() { return b().liaison; }
    virtual std::int64_t t() const = 0;
    // The event loop while the link waits for nothing of its own: as long as encore() holds,
    // until limiteMs pass or apres() says so.
    void tourneTantQue(const std::function<bool()>& encore, std::int64_t limiteMs, const std::function<bool()>& apres)
    {
        pannes::tourneTantQue(liaison().VoieSerie, [this] { return t(); }, [this](std::int64_t ms) { pas(ms); }, encore,
                              limiteMs, apres);
    }
    // ... until the blank or the spectrum ends.
    void tourne(std::int64_t limiteMs, const std::function<bool()>& apres)
    {
        tourneTantQue([this] { return enCours(); }, limiteMs, apres);
    }
    // Time goes on whatever the state: replies still on their way arrive.
    void avance(std::int64_t ms) { tourneTantQue([] { return true; }, ms, {}); }
    // The program's time goes on by ms, the event loop left alone.
    virtual void pas(std::int64_t ms) = 0;
    virtual void panne(const Cellule& c) = 0;
    // The operator puts the cuvette in (lumetra-sim holds the sample from its start).
    virtual void remplit(sim::Contenu) {}
    // When the device went, -1 while it is there.
    virtual std::int64_t perteA() const = 0;
    // Every byte the instrument received, when the test can see them (not on a pty).
    virtual const std::vector<sim::OctetTrace>* recus() const = 0;
    virtual QString peripherique() const = 0;
    // Presses Stop once Patience has passed after now, as the operator would: the press goes
    // through the event loop, wherever the link next lets it run. quand() delays it further.
    virtual void stopApres(std::function<void()> clic, std::function<bool()> quand) = 0;

    bool enCours() { return b().etat == esBlancEnCours || b().etat == esSpectreEnCours; }

    // The blank or the spectrum over the range, as the main window starts them once the
    // operator has put the cuvette in: the spectrum wiped first.
    void lance(Phase p)
    {
        if (p == Phase::Blanc) {
            remplit(sim::Contenu::Solvant);
            liaison().LanceBlanc();
            return;
        }
        remplit(sim::Contenu::Echantillon);
        b().spectre.fill(PasDeMesure);
        liaison().LanceSpectre(Debut, Fin);
    }
};

class PosteVirtuel : public Poste {
public:
    explicit PosteVirtuel(TJenway modele) : b_(instrumentDe(modele))
    {
        a_ = &b_.fournisseur.ajoute("spectro", static_cast<sim::Modele>(modele));
        prepareAppareil(*a_, b_.horloge, perte_);
        b_.ports.addPortOption(QStringLiteral("3=") + a_->peripherique());
    }
    liaisontest::BancLiaison& b() override { return b_; }
    std::int64_t t() const override { return b_.horloge.elapsedMs(); }
    void pas(std::int64_t ms) override { b_.horloge.advance(ms); }
    void panne(const Cellule& c) override { c.arme(a_->pannes()); }
    void remplit(sim::Contenu c) override { a_->instrument().remplit(c); }
    std::int64_t perteA() const override { return perte_; }
    const std::vector<sim::OctetTrace>* recus() const override { return &a_->recus(); }
    QString peripherique() const override { return a_->peripherique(); }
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
            QMetaObject::invokeMethod(QCoreApplication::instance(), clic, Qt::QueuedConnection);
        });
    }
    liaisontest::BancLiaison b_;
    sim::Appareil* a_ = nullptr;
    std::int64_t perte_ = -1;
};

// lumetra-sim on a pseudo-terminal, the link on the real clock, both ten times faster.
class PostePty : public Poste {
public:
    static constexpr double Echelle = 0.1;

    PostePty(TJenway modele, const QStringList& options)
    {
        b_.emplace(instrumentDe(modele));
        // The bench's virtual clock gives way to the real one.
        platform::Clock::setCurrent(nullptr);
        horloge().setTimeScale(Echelle);
        QString erreur;
        simulateur_ = demarreLumetraSim(QLatin1String(modeleJenway(modele).cle),
                                        QStringList{"--noise", "0", "--cuvette", "echantillon", "--time-scale",
                                                    QString::number(Echelle)} + options,
                                        &erreur);
        EXPECT_TRUE(simulateur_) << erreur.toStdString();
        if (simulateur_) b_->ports.addPortOption(QStringLiteral("3=") + simulateur_->peripherique());
    }
    ~PostePty() override
    {
        b_.reset();
        simulateur_.reset();
        horloge().setTimeScale(1.0);
    }
    liaisontest::BancLiaison& b() override { return *b_; }
    std::int64_t t() const override { return horloge().elapsedMs(); }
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
    std::optional<liaisontest::BancLiaison> b_;
    std::unique_ptr<platform::ProcessusSim> simulateur_;
    std::int64_t perte_ = -1;
};

std::unique_ptr<Poste> poste(const Cellule& c)
{
    if (c.voie == Voie::Pty) return std::make_unique<PostePty>(c.modele, c.optionsSim);
    return std::make_unique<PosteVirtuel>(c.modele);
}

// What a phase measures: the blank for the blank, the spectrum for the spectrum.
Vecteur& mesures(Phase p, Poste& poste) { return p == Phase::Blanc ? spectro.AbsBlanc : poste.b().spectre; }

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
    p.liaison().InitAppareil();
    EXPECT_EQ(p.b().etat, esAttente);
    const std::int64_t debut = p.t();
    p.lance(phase);
    p.tourne(4 * 3600 * 1000, {});
    EXPECT_EQ(p.b().etat, esAttente);
    return faites[cle] = {mesures(phase, p), p.t() - debut};
}

// What the link says once the phase is over: its state, what it told its listener (the main
// window shows its "Connection" button on a search that found nothing and on a lost link, and
// the lost device in its status line), the message box of an echo.
void verifieEcran(const Cellule& c, Poste& p)
{
    const liaisontest::Ecoute& e = p.b().ecoute;
    const bool perdu = !e.fins.empty() && e.fins.back().first == FinRun::perte;
    switch (c.ecran) {
    case Ecran::Trouve:
        EXPECT_EQ(p.b().etat, esAttente);
        EXPECT_EQ(e.trouve, std::optional<bool>(true));
        EXPECT_FALSE(perdu);
        break;
    case Ecran::Echo:
        EXPECT_EQ(p.b().prompts.messages(),
                  std::vector<QString>{QStringLiteral("Spectro trouvé sur COM3\r\nmais réponse incorrecte : écho ?")});
        [[fallthrough]];
    case Ecran::Introuvable:
        EXPECT_EQ(p.b().etat, esTest);
        EXPECT_EQ(e.trouve, std::optional<bool>(false));
        EXPECT_TRUE(p.liaison().peripheriquePerdu().isEmpty());
        break;
    case Ecran::Perdu:
        EXPECT_EQ(p.b().etat, esTest);
        EXPECT_TRUE(perdu);
        EXPECT_EQ(p.liaison().peripheriquePerdu(), p.peripherique());
        EXPECT_FALSE(p.liaison().LiaisonOuverte());
        break;
    }
}

void execute(const Cellule& c)
{
    // Before the row's own link and instrument exist: the reference has its own.
    const bool run = c.phase == Phase::Blanc || c.phase == Phase::Spectre;
    const Reference* juste = run ? &reference(c.modele, c.phase) : nullptr;
    std::unique_ptr<Poste> p = poste(c);
    TLiaisonSpectro& l = p->liaison();
    const Vecteur blancAvant = spectro.AbsBlanc;
    const std::int64_t recherche = c.modele <= genova ? Recherche63 : Recherche73;

    if (c.phase == Phase::Recherche) {
        p->panne(c);
    } else {
        l.InitAppareil();
        QCoreApplication::processEvents();
        ASSERT_EQ(p->b().etat, esAttente) << "the search before the fault";
    }
    const std::int64_t debut = p->t();
    std::optional<Vecteur> avantPanne, avantFin;
    // The last values as the run left them, before Stop or the lost link completes them.
    const std::function<void()> photo = [&] { avantFin = mesures(c.phase, *p); };
    std::optional<std::int64_t> stopA;
    bool stopActif = false;
    std::optional<std::pair<double, double>> courants;

    switch (c.phase) {
    case Phase::Recherche:
        l.InitAppareil();
        EXPECT_LE(p->t() - debut, recherche);
        break;
    case Phase::Deplacement:
        p->panne(c);
        l.SetLambdaLoin(600);
        EXPECT_LE(p->t() - debut, Loin);
        break;
    case Phase::Zero: {
        l.SetZeroProc();
        courants = {spectro.CourantObscurite, spectro.CourantBlanc};
        const std::int64_t d = p->t();
        p->panne(c);
        l.SetZeroProc();
        EXPECT_LE(p->t() - d, c.modele <= genova ? Zero63 : Zero73);
        break;
    }
    case Phase::Blanc:
    case Phase::Spectre: {
        const Vecteur& v = mesures(c.phase, *p);
        const auto perteDuPort = l.VoieSerie.OnLinkLost;
        l.VoieSerie.OnLinkLost = [&, perteDuPort] {
            photo();
            perteDuPort();
        };
        p->lance(c.phase);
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
                    stopActif = p->enCours();
                    l.StopActionExecute();
                },
                c.stopPendantUnControle ? std::function<bool()>([&] { return l.LambdaEnCours; })
                                        : std::function<bool()>());
        }
        p->tourne(4 * 3600 * 1000, {});
        const std::int64_t fin = p->t();
        if (!avantFin) photo();
        verifieFin(c.issue, c.margeMs, fin, p->perteA(), c.voie == Voie::Pty ? 5000 : 0,
                   {fin - debut, juste->dureeMs, armeA, stopA, stopActif});
        break;
    }
    }
    // Replies still on their way arrive, and change nothing.
    const Vecteur aLaFin = mesures(c.phase, *p);
    p->avance(10000);
    EXPECT_FALSE(p->enCours());

    verifieEcran(c, *p);
    if (c.ecran != Ecran::Echo) {
        EXPECT_TRUE(p->b().prompts.messages().empty());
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
        const Vecteur& v = mesures(c.phase, *p);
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
    if (stopA) rienApresStop(*p->recus(), *stopA);
}

void executeTable(Voie voie)
{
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

TEST(PannesLiaison, EveryFaultInEveryPhaseOnTheSimulatedInstrument) { executeTable(Voie::Virtuelle); }

TEST(PannesLiaison, TheInstrumentProgramEndingAndGarbageOnARealPseudoTerminal) { executeTable(Voie::Pty); }
