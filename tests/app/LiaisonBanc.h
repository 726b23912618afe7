#pragma once
// The bench of the link tests: the program's windows on the virtual clock, a port map of the
// test's own (no system device), simulated instruments placed on chosen port numbers, every
// status line shown, and a scripted device for the cases where the test writes the replies
// itself.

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
#include "tests/app/LiaisonAcces.h"

namespace liaisontest {

class FournisseurScript;

// A device "script:<n>" whose replies the test writes: every byte the program sends is kept
// with its virtual time, and repond, when set, answers each line the program ends with a
// carriage return (the reply reaches the program delaiMs later on the virtual clock).
class Script : public platform::SerialLink {
public:
    struct Octet {
        char octet;
        std::int64_t aMs;
    };
    explicit Script(FournisseurScript& f) : fournisseur_(f) {}
    ~Script() override;
    void write(const QByteArray& bytes) override;
    QByteArray takeReceived() override { return std::exchange(enAttente_, QByteArray()); }
    // Bytes arriving from the device now.
    void recoit(const QByteArray& bytes)
    {
        enAttente_ += bytes;
        if (onReadyRead) onReadyRead();
    }
    std::string texteRecu() const
    {
        std::string s;
        for (const Octet& o : recus) s += o.octet;
        return s;
    }

    std::vector<Octet> recus;

private:
    FournisseurScript& fournisseur_;
    std::string ligne_;
    QByteArray enAttente_;
};

class FournisseurScript : public platform::SerialProvider {
public:
    FournisseurScript() { platform::registerSerialProvider(this); }
    ~FournisseurScript() override { platform::unregisterSerialProvider(this); }
    bool handles(const QString& device) const override { return device.startsWith(QLatin1String("script:")); }
    std::unique_ptr<platform::SerialLink> open(const QString&, const platform::LineSettings&) override
    {
        auto l = std::make_unique<Script>(*this);
        ouvert = l.get();
        return l;
    }
    platform::ProbeResult probe(const QString&) override { return platform::ProbeResult::Opens; }

    // The reply to each line received; empty: none.
    std::function<QByteArray(const std::string& ligne)> repond;
    int delaiMs = 50;
    Script* ouvert = nullptr;
};

inline Script::~Script()
{
    if (fournisseur_.ouvert == this) fournisseur_.ouvert = nullptr;
}

inline void Script::write(const QByteArray& bytes)
{
    platform::Clock& horloge = platform::Clock::current();
    for (char c : bytes) {
        recus.push_back({c, horloge.elapsedMs()});
        if (c != '\r') {
            ligne_ += c;
            continue;
        }
        const std::string ligne = std::exchange(ligne_, std::string());
        auto* v = dynamic_cast<platform::VirtualClock*>(&horloge);
        if (!fournisseur_.repond || !v) continue;
        const QByteArray reponse = fournisseur_.repond(ligne);
        if (reponse.isEmpty()) continue;
        FournisseurScript* f = &fournisseur_;
        v->schedule(horloge.elapsedMs() + f->delaiMs, [f, reponse] {
            if (f->ouvert) f->ouvert->recoit(reponse);
        });
    }
}

// The text the program sent, cut at each carriage return, with the time of each line's first byte.
struct LigneEnvoyee {
    std::string texte;
    std::int64_t aMs;
};

inline std::vector<LigneEnvoyee> lignes(const std::vector<sim::OctetTrace>& octets)
{
    std::vector<LigneEnvoyee> out;
    bool nouvelle = true;
    for (const sim::OctetTrace& o : octets) {
        if (nouvelle) out.push_back({std::string(), o.aMs});
        nouvelle = o.octet == '\r';
        if (!nouvelle) out.back().texte += o.octet;
    }
    return out;
}

inline std::vector<std::string> textes(const std::vector<LigneEnvoyee>& ls)
{
    std::vector<std::string> out;
    for (const LigneEnvoyee& l : ls) out.push_back(l.texte);
    return out;
}

inline Tspectro instrumentDe(TJenway modele, int port)
{
    Tspectro s;
    s.Jenway = modele;
    s.ComNumberS = static_cast<std::uint16_t>(port);
    s.DebutLambda = 400;
    s.FinLambda = 700;
    return s;
}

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
    sim::Appareil& place(int n, sim::Modele modele)
    {
        sim::Appareil& a = fournisseur.ajoute("p" + std::to_string(n), modele);
        a.optique().setBruit(0);
        a.optique().setLumiereParasite(0);
        ports.addPortOption(QStringLiteral("%1=%2").arg(n).arg(a.peripherique()));
        return a;
    }
    void placeScript(int n) { ports.addPortOption(QStringLiteral("%1=script:%1").arg(n)); }
    sim::Appareil* sur(int n) { return fournisseur.cherche(QStringLiteral("p%1").arg(n)); }

    // A simulated instrument of spectro's model on the configured port, found by the detection.
    sim::Appareil& connecte()
    {
        sim::Appareil& a = place(spectro.ComNumberS, static_cast<sim::Modele>(spectro.Jenway));
        m().InitAppareil();
        return a;
    }

    sim::FournisseurSim fournisseur;
    FournisseurScript scripts;
    std::optional<FenetresDeTest> fenetres;
    std::vector<QString> statuts;
};

}  // namespace liaisontest
