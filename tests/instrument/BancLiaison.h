#pragma once
// The bench of the link alone, without any window: the virtual clock, a port map of the test's
// own with simulated instruments and scripted devices on chosen port numbers, scripted prompts,
// the spectrum and the link state the link fills, and a listener that keeps what the link told
// it.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "instrument/Cfgspect.h"
#include "instrument/LiaisonSpectro.h"
#include "platform/Prompts.h"
#include "simulator/SimLink.h"
#include "tests/app/Environnement.h"
#include "tests/support/Script.h"

namespace liaisontest {

// What the link told the window, as the window would show it.
struct Ecoute : TEcouteLiaison {
    void lambdaMontree(std::optional<int> l) override { lambda = l; }
    void absMontree(std::optional<double> v) override { abs = v; }
    void saturation(bool s) override { sature = s; }
    void pointStocke(int l) override { points.push_back(l); }
    void blancCommence() override { ++blancs; }
    void runTermine(FinRun fin, TEtatSpectre run) override { fins.emplace_back(fin, run); }
    void finRaccourcie(int fin) override { finsRaccourcies.push_back(fin); }
    void bornesRendues() override {}
    void etatChange() override { ++etats; }
    void rechercheCommence() override { recherche = true; }
    void rechercheAvance(int, int) override {}
    void rechercheFinie(bool t) override
    {
        recherche = false;
        trouve = t;
    }
    void statut(const QString& t) override { statuts.push_back(t); }
    void occupe(bool oui) override { sablier += oui ? 1 : -1; }
    void modeChange(Tmode Acq) override { mode = Acq; }

    std::optional<int> lambda;
    std::optional<double> abs;
    bool sature = false;
    std::vector<int> points;
    int blancs = 0;
    std::vector<std::pair<FinRun, TEtatSpectre>> fins;
    std::vector<int> finsRaccourcies;
    int etats = 0;
    bool recherche = false;
    std::optional<bool> trouve;
    std::vector<QString> statuts;
    int sablier = 0;
    Tmode mode = mNone;
};

inline Tspectro instrumentDe(TJenway modele, int port)
{
    Tspectro s;
    s.Jenway = modele;
    s.ComNumberS = static_cast<std::uint16_t>(port);
    s.DebutLambda = 400;
    s.FinLambda = 700;
    return s;
}

// A noise-free simulated instrument of fournisseur behind port n.
inline sim::Appareil& placeSimule(sim::FournisseurSim& fournisseur, platform::PortMap& ports, int n, sim::Modele modele)
{
    sim::Appareil& a = fournisseur.ajoute("p" + std::to_string(n), modele);
    a.optique().setBruit(0);
    a.optique().setLumiereParasite(0);
    ports.addPortOption(QStringLiteral("%1=%2").arg(n).arg(a.peripherique()));
    return a;
}

class BancLiaison : public EnvironnementDeTest {
public:
    explicit BancLiaison(const Tspectro& instrument = instrumentDe(j6300, 1))
    {
        spectro = instrument;
        spectre.fill(PasDeMesure);
        liaison.setEcouteur(&ecoute);
    }
    ~BancLiaison() { spectro = Tspectro(); }
    BancLiaison(const BancLiaison&) = delete;
    BancLiaison& operator=(const BancLiaison&) = delete;

    sim::Appareil& place(int n, sim::Modele modele) { return placeSimule(fournisseur, ports, n, modele); }
    void placeScript(int n) { ports.addPortOption(QStringLiteral("%1=script:%1").arg(n)); }

    platform::ScriptedPrompts prompts;
    sim::FournisseurSim fournisseur;
    FournisseurScript scripts;
    Vecteur spectre{};
    TEtatSpectre etat = esInit;
    Ecoute ecoute;
    TLiaisonSpectro liaison{spectre, etat};
};

}  // namespace liaisontest
