#pragma once
// The bench of the link tests through the main window: the program's windows on the virtual
// clock, a port map of the test's own (no system device), simulated instruments placed on chosen
// port numbers, every status line shown, and a scripted device (tests/support/Script.h) for the
// cases where the test writes the replies itself.

#include <QDir>
#include <QStatusBar>
#include <QTemporaryDir>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/Specmain.h"
#include "graph/Graphker.h"
#include "instrument/Cfgspect.h"
#include "platform/Clock.h"
#include "platform/PortMap.h"
#include "platform/Serial.h"
#include "simulator/SimLink.h"
#include "tests/app/Environnement.h"
#include "tests/app/Fenetres.h"
#include "tests/instrument/BancLiaison.h"
#include "tests/support/Script.h"

namespace liaisontest {

// See the top of the file. The trace and log files go to a folder of the test's own.
class Banc : public EnvironnementDeTest {
public:
    explicit Banc(const Tspectro& instrument = instrumentDe(j6300, 1))
    {
        fenetres.emplace(instrument);
        QObject::connect(m().StatusBar, &QStatusBar::messageChanged, m().StatusBar, [this](const QString& s) {
            if (!s.isEmpty()) statuts.push_back(s);
        });
    }
    ~Banc()
    {
        fenetres.reset();
    }
    Banc(const Banc&) = delete;
    Banc& operator=(const Banc&) = delete;

    TSpectreMain& m() { return fenetres->main(); }
    platform::ScriptedPrompts& prompts() { return fenetres->prompts; }
    TEtatSpectre etat() const { return grapheSpectre->etatSpectre; }
    std::int64_t t() const { return horloge.elapsedMs(); }

    // A noise-free simulated instrument behind port n.
    sim::Appareil& place(int n, sim::Modele modele) { return placeSimule(fournisseur, ports, n, modele); }
    void placeScript(int n) { ports.addPortOption(QStringLiteral("%1=script:%1").arg(n)); }
    sim::Appareil* sur(int n) { return fournisseur.cherche(QStringLiteral("p%1").arg(n)); }

    // A simulated instrument of spectro's model on the configured port, found by the detection.
    sim::Appareil& connecte()
    {
        sim::Appareil& a = place(spectro.ComNumberS, static_cast<sim::Modele>(spectro.Jenway));
        m().liaison().InitAppareil();
        return a;
    }

    sim::FournisseurSim fournisseur;
    FournisseurScript scripts;
    std::optional<FenetresDeTest> fenetres;
    std::vector<QString> statuts;
};

}  // namespace liaisontest
