// The windows and the accessibility interface while the link waits, on a display and a session
// bus of the test's own (see attentes.cmake), on the real clock against the in-process simulated
// instrument, with the waits' service the program installs. The program is watched from beside
// it, as its users meet it: an X client of its own uncovers and enlarges the main window and
// reads back the screen, an accessibility client reads the controls and presses Stop, and a
// mouse click is made through the X server.
//
// What must hold: a window uncovered, enlarged or shown while the program sleeps is painted
// inside that sleep (decided from the program's events, not from elapsed time); accessibility requests are answered inside the sleep they came in;
// Stop, pressed through the accessibility interface or clicked during a sleep, runs only once the
// sleep is over, at the event processing of a full step or of the event loop, where a click has
// always taken effect, and ends the run. The intervals measured are printed, and kept in the
// test's XML report.

#include <QAction>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QEventLoop>
#include <QGuiApplication>
#include <QWindow>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <gtest/gtest.h>
#include <optional>
#include <thread>

#include "app/About.h"
#include "app/Specmain.h"
#include "graph/Graphker.h"
#include "instrument/Cfgspect.h"
#include "platform/PortMap.h"
#include "platform/ServiceAttentes.h"
#include "simulator/SimLink.h"
#include "tests/app/ClientAtSpi.h"
#include "tests/app/Fenetres.h"
#include "tests/app/HorlogeEspion.h"
#include "tests/app/ObservateurX.h"

namespace {

using namespace attentes;

// Requests and probes that fall this close to the end of a sleep are not asked to finish
// inside it.
constexpr std::int64_t MargeNs = 250'000'000;

double mediane(std::vector<double> v)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The program's windows over a 6300 on port 1, its blank already taken (zero everywhere), the
// range 500 to 540 nm by 10 nm; the sample in the cuvette.
class BancX11 : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "run through attentes.cmake's wrapper";
        platform::Clock::setCurrent(&horloge);
        ports.setSystemDevices({});
        platform::PortMap::setCurrent(&ports);
        appareil = &fournisseur.ajoute("spectro", sim::Modele::j6300);
        appareil->optique().setBruit(0);
        appareil->optique().setLumiereParasite(0);
        appareil->optique().setVitesseReaction(0);
        appareil->instrument().remplit(sim::Contenu::Echantillon);
        ports.addPortOption(QStringLiteral("1=") + appareil->peripherique());

        Tspectro s;
        s.Jenway = j6300;
        s.ComNumberS = 1;
        s.DebutLambda = 500;
        s.FinLambda = 540;
        s.pasLambda = 10;
        s.AbsBlanc.fill(0.0);
        fenetres.emplace(s);
        service.emplace();
        m().move(0, 0);
        m().resize(900, 520);
        m().show();
        tourne([this] { return m().windowHandle() && m().windowHandle()->isExposed(); }, 5000);

        QObject::connect(m().StopAction, &QAction::triggered, [this] {
            stopDansUnSommeil = horloge.dort();
            stopNs = maintenantNs();
        });
        QObject::connect(m().StopAction, &QAction::changed, [this] { stopActif = m().StopAction->isEnabled(); });

        m().liaison().InitAppareil();
        ASSERT_EQ(grapheSpectre->etatSpectre, esAttente);
        ASSERT_TRUE(m().SpectreAction->isEnabled());
    }
    void TearDown() override
    {
        service.reset();
        fenetres.reset();
        platform::PortMap::setCurrent(nullptr);
        platform::Clock::setCurrent(nullptr);
    }

    TSpectreMain& m() { return fenetres->main(); }
    bool enCours() const { return grapheSpectre->etatSpectre == esSpectreEnCours; }

    // The event loop, as the program's own runs it, until fini() or limiteMs.
    static bool tourne(const std::function<bool()>& fini, int limiteMs)
    {
        QEventLoop boucle;
        QTimer t;
        QObject::connect(&t, &QTimer::timeout, [&] {
            if (fini()) boucle.quit();
        });
        t.start(5);
        QTimer::singleShot(limiteMs, &boucle, &QEventLoop::quit);
        if (!fini()) boucle.exec();
        return fini();
    }

    // A thread of the test waits until the program, running, sleeps with at least resteNs left
    // (in a sleep of ms milliseconds, when given), or until limite.
    bool attendsUnSommeil(std::int64_t resteNs, std::int64_t limiteNs, int ms = 0)
    {
        while (maintenantNs() < limiteNs) {
            const std::int64_t fin = horloge.finDuSommeilNs();
            if (stopActif && fin != 0 && fin - maintenantNs() >= resteNs && (ms == 0 || horloge.msDuSommeil() == ms))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    // Stop ran after the sleep the press fell into, outside every sleep, and ended the run.
    void stopPrisOuIlFaut(std::int64_t appuiNs)
    {
        ASSERT_NE(stopNs, 0) << "Stop never ran";
        EXPECT_FALSE(stopDansUnSommeil);
        const HorlogeEspion::Sommeil* s = horloge.sommeilA(appuiNs);
        ASSERT_NE(s, nullptr) << "the press did not fall into a sleep";
        EXPECT_GE(stopNs, s->finNs) << "Stop ran inside the sleep it was pressed in";
        EXPECT_EQ(grapheSpectre->etatSpectre, esAttente);
    }

    HorlogeEspion horloge;
    platform::PortMap ports;
    sim::FournisseurSim fournisseur;
    sim::Appareil* appareil = nullptr;
    std::optional<FenetresDeTest> fenetres;
    std::optional<platform::ServiceAttentes> service;
    std::atomic<bool> stopActif{false};
    bool stopDansUnSommeil = false;
    std::int64_t stopNs = 0;
};

// Whether a window change was taken up inside the sleeps is decided from events, not from how
// long anything took: the program's side notes, for every expose of the two windows (Qt hands
// the expose of a window already shown to it as a paint event of the window), which change of
// the observer it follows and how many slices of sleep had begun; a change must be taken up
// before the sleeps have begun more than TranchesAuPlus slices after it (a slice may start
// before the X event has reached the program). Qt puts an exposed window on the screen while it
// handles the expose, and the observer checks that the screen shows it painted.
TEST_F(BancX11, WindowsArePaintedInsideTheSleepsOfAScan)
{
    constexpr std::int64_t TranchesAuPlus = 3;
    HorlogeEspion::ServiceEspion tranches;
    ObservateurX x;
    ASSERT_TRUE(x.pret());
    x.compteur = [&tranches] { return tranches.tranches(); };

    struct Expose {
        const QWindow* fenetre;
        std::int64_t changement;  // the observer's changes carried out before it
        std::int64_t tranche;     // slices begun before it
        bool dansUnSommeil;
    };
    std::vector<Expose> exposes;
    struct Note : QObject {
        std::function<void(QObject*)> f;
        bool eventFilter(QObject* o, QEvent* e) override
        {
            if (e->type() == QEvent::Expose || e->type() == QEvent::Paint) f(o);
            return false;
        }
    } note;
    const QWindow* principale = m().windowHandle();
    const QWindow* apropos = nullptr;
    note.f = [&](QObject* o) {
        const auto* w = qobject_cast<const QWindow*>(o);
        if (w && (w == principale || w == apropos))
            exposes.push_back({w, x.changements(), tranches.tranches(), horloge.dort()});
    };
    qApp->installEventFilter(&note);
    x.sonde(static_cast<xcb_window_t>(m().winId()), 200);

    // A window shown just before the scan's first move: its first paint comes during the move's waits.
    AboutBox->move(0, m().frameGeometry().bottom() + 100);  // over the backdrop, clear of the probes
    const auto about = static_cast<xcb_window_t>(AboutBox->winId());
    apropos = AboutBox->windowHandle();
    x.attendsApparition(about, maintenantNs());
    const std::int64_t trancheMontree = tranches.tranches();
    AboutBox->show();
    m().SpectreAction->trigger();
    ASSERT_TRUE(tourne([this] { return !enCours(); }, 60000));
    // The probe under way is painted by the event loop, which must run until it is over.
    x.demandeArret();
    tourne([&x] { return x.termine(); }, 15000);
    x.arrete();
    qApp->removeEventFilter(&note);
    AboutBox->hide();

    // The first expose of window w after a change, nullptr when none came.
    auto apres = [&](const QWindow* w, std::int64_t changement, std::int64_t tranche) -> const Expose* {
        for (const Expose& e : exposes)
            if (e.fenetre == w && e.changement >= changement && e.tranche >= tranche) return &e;
        return nullptr;
    };
    const Expose* montree = apres(apropos, 0, trancheMontree);
    ASSERT_NE(montree, nullptr) << "the window shown was never exposed";
    EXPECT_LE(montree->tranche - trancheMontree, TranchesAuPlus) << "the window shown waited for the end of a sleep";

    const std::vector<Sonde> sondes = x.sondes();
    int dansUnSommeil = 0;
    int sansEvenement = 0;
    std::vector<double> toutes;
    double pire = 0;
    double pireParGenre[3] = {0, 0, 0};
    static const char* const genres[] = {"uncovered", "enlarged", "shown"};
    for (const Sonde& s : sondes) {
        ASSERT_GE(s.finNs, 0) << "a window " << genres[s.genre] << " was never painted";
        toutes.push_back(s.ms());
        pire = std::max(pire, s.ms());
        pireParGenre[s.genre] = std::max(pireParGenre[s.genre], s.ms());
        if (s.genre == Sonde::Apparait) continue;
        // A change the program heard nothing of before the next one (the X server may give back
        // an uncovered area by itself) says nothing about the program.
        const Expose* e = apres(principale, s.changement, 0);
        if (!e || e->changement != s.changement) {
            ++sansEvenement;
            continue;
        }
        EXPECT_LE(e->tranche - s.tranche, TranchesAuPlus)
            << "the window " << genres[s.genre] << " (change " << s.changement << ") waited for the end of a sleep";
        dansUnSommeil += e->dansUnSommeil;
    }
    EXPECT_GE(dansUnSommeil, 5) << "too few changes were taken up inside the scan's sleeps to show anything";
    const bool apparue = std::any_of(sondes.begin(), sondes.end(), [](const Sonde& s) { return s.genre == Sonde::Apparait; });
    EXPECT_TRUE(apparue);
    std::printf("fenêtres : %zu sondes (%d prises dans un sommeil, %d sans événement du programme), non peintes au "
                "plus %.1f ms (découverte %.1f, agrandie %.1f, montrée %.1f), médiane %.1f ms\n",
                sondes.size(), dansUnSommeil, sansEvenement, pire, pireParGenre[0], pireParGenre[1], pireParGenre[2], mediane(toutes));
    RecordProperty("non_peinte_max_ms", std::to_string(pire));
    RecordProperty("non_peinte_mediane_ms", std::to_string(mediane(toutes)));
}

// Every reply of the instrument gives a wavelength 5 nm off: the scan asks again and again. A
// screen reader starts the scan by pressing Spectre (its answer comes at once, not when the
// scan's first move is over), reads the window through the retries, then presses Stop during
// a sleep.
TEST_F(BancX11, AccessibilityIsAnsweredDuringRetriesAndStopTakesEffectWhereAClickWould)
{
    // On a desktop the accessibility bus is up before any program; on the test's own session
    // bus it starts when a client first asks for it, and the bridge then connects to it.
    ASSERT_TRUE(ClientAtSpi(QStringLiteral("demarrage")).connecte()) << "no accessibility bus";
    tourne([] { return QDBusConnection(QStringLiteral("a11y")).isConnected(); }, 10000);
    const QString application = QDBusConnection(QStringLiteral("a11y")).baseService();
    ASSERT_FALSE(application.isEmpty()) << "the accessibility bridge is not on the bus";
    appareil->pannes().lambdaFausse = 1'000'000;

    std::int64_t spectreRenduNs = 0;  // when the press's action, the scan's start, was over
    QObject::connect(m().SpectreAction, &QAction::triggered, [&] { spectreRenduNs = maintenantNs(); });

    std::vector<ClientAtSpi::Appel> appels;
    std::int64_t finSpectreNs = 0;
    std::int64_t appuiNs = 0;
    bool appuiAccepte = false;
    std::int64_t finAppuiNs = 0;
    std::atomic<bool> fini{false};
    std::thread lecteur([&] {
        ClientAtSpi client(QStringLiteral("lecteur-d-ecran"));
        const std::int64_t limite = maintenantNs() + 30'000'000'000;
        const ClientAtSpi::Objet racine{application, ClientAtSpi::racine()};
        const std::optional<ClientAtSpi::Objet> spectre = client.cherche(racine, QStringLiteral("Spectre"), QStringLiteral("push button"));
        const std::optional<ClientAtSpi::Objet> stop = client.cherche(racine, QStringLiteral("Stop"), QStringLiteral("push button"));
        if (!spectre || !stop || !client.agit(*spectre, 0)) {
            fini = true;
            return;
        }
        finSpectreNs = maintenantNs();
        if (!attendsUnSommeil(0, limite)) {
            fini = true;
            return;
        }
        // Reads through several seconds of retries.
        const std::int64_t finLecture = maintenantNs() + 3'000'000'000;
        while (maintenantNs() < finLecture) {
            client.nom(*stop);
            client.etat(*stop);
        }
        if (!attendsUnSommeil(400'000'000, limite)) return;
        appuiNs = maintenantNs();
        appuiAccepte = client.agit(*stop, 0);
        finAppuiNs = maintenantNs();
        appels = client.appels();
        fini = true;
    });
    tourne([&] { return fini && !enCours(); }, 60000);
    lecteur.join();

    ASSERT_NE(finSpectreNs, 0) << "the accessibility client could not press Spectre";
    ASSERT_NE(spectreRenduNs, 0);
    EXPECT_LT(finSpectreNs, spectreRenduNs) << "the press on Spectre was answered only once the scan's start was over";
    ASSERT_FALSE(appels.empty()) << "the accessibility client found nothing";
    EXPECT_TRUE(appuiAccepte);
    int dansUnSommeil = 0;
    std::vector<double> durees;
    double pire = 0;
    for (const ClientAtSpi::Appel& a : appels) {
        EXPECT_TRUE(a.ok) << a.membre.toStdString();
        durees.push_back(a.ms());
        pire = std::max(pire, a.ms());
        const HorlogeEspion::Sommeil* z = horloge.sommeilA(a.envoiNs);
        if (!z || z->finNs - a.envoiNs < MargeNs) continue;
        ++dansUnSommeil;
        EXPECT_LT(a.reponseNs, z->finNs) << a.membre.toStdString() << " waited for the end of a " << z->ms << " ms sleep";
    }
    EXPECT_GE(dansUnSommeil, 20) << "too few requests fell inside the sleeps to show anything";
    const HorlogeEspion::Sommeil* z = horloge.sommeilA(appuiNs);
    ASSERT_NE(z, nullptr);
    EXPECT_LT(finAppuiNs, z->finNs) << "the press was answered only after the sleep";
    stopPrisOuIlFaut(appuiNs);
    std::printf("accessibilité : %zu requêtes (%d dans un sommeil), réponse au plus %.1f ms, médiane %.1f ms\n",
                appels.size(), dansUnSommeil, pire, mediane(durees));
    RecordProperty("accessibilite_max_ms", std::to_string(pire));
    RecordProperty("accessibilite_mediane_ms", std::to_string(mediane(durees)));
}

// The same retries; the instrument falls silent during a short sleep and Stop is clicked with
// the mouse in it, as the blocking hint asks. The click waits for the end of the sleep, and is
// not lost when nothing else comes to wake the event loop afterwards.
TEST_F(BancX11, AClickOnStopDuringASleepTakesEffectAfterIt)
{
    ObservateurX x;
    ASSERT_TRUE(x.pret());
    appareil->pannes().lambdaFausse = 1'000'000;
    QWidget* bouton = m().ActionToolBar1->widgetForAction(m().StopAction);
    ASSERT_NE(bouton, nullptr);
    // The tool bar moves when the run starts (the blocking hint appears): where the button is
    // when the mouse goes to it.
    struct Position : QObject {
        QWidget* b;
        std::atomic<int> x{0}, y{0};
        explicit Position(QWidget* b) : b(b) { note(); }
        void note()
        {
            const QPoint c = b->mapToGlobal(b->rect().center());
            x = c.x();
            y = c.y();
        }
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Move || e->type() == QEvent::Resize || e->type() == QEvent::Show) note();
            return false;
        }
    } position(bouton);
    for (QWidget* w = bouton; w; w = w->parentWidget()) w->installEventFilter(&position);

    std::int64_t clicNs = 0;
    std::atomic<bool> muet{false};
    std::thread souris([&] {
        // The pause before asking again at the same wavelength.
        if (!attendsUnSommeil(150'000'000, maintenantNs() + 30'000'000'000, spectro.TimeOutAbs)) return;
        QMetaObject::invokeMethod(qApp, [&] {
            appareil->pannes().muet = true;
            muet = true;
        });
        while (!muet) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        clicNs = maintenantNs();
        x.clique(position.x, position.y);
    });
    m().SpectreAction->trigger();
    tourne([this] { return !enCours(); }, 20000);
    souris.join();
    ASSERT_NE(clicNs, 0) << "the scan never slept long enough";
    stopPrisOuIlFaut(clicNs);
}

}  // namespace
