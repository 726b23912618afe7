#pragma once
// A simulated instrument on the virtual clock, reached by its device name as the program
// reaches it, with helpers that send a command and collect what comes back meanwhile.

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/Serial.h"
#include "simulator/SimLink.h"
#include "tests/support/Nombres.h"

namespace simtest {

inline platform::LineSettings reglagesDe(sim::Modele m)
{
    platform::LineSettings s;
    const sim::FormatLigne& f = sim::fiche(m).ligne;
    s.baud = f.baud;
    s.parity = f.parite == 'N' ? platform::Parity::None : f.parite == 'O' ? platform::Parity::Odd : platform::Parity::Even;
    s.dataBits = f.bitsDonnees;
    s.stopBits = f.bitsStop;
    return s;
}

inline platform::LineSettings reglages(int baud, platform::Parity p, int bits, int stop = 1)
{
    platform::LineSettings s;
    s.baud = baud;
    s.parity = p;
    s.dataBits = bits;
    s.stopBits = stop;
    return s;
}

inline const platform::LineSettings Ligne7O1 = reglages(1200, platform::Parity::Odd, 7);
inline const platform::LineSettings Ligne8N1 = reglages(9600, platform::Parity::None, 8);

// The reply lines as the program reads them: every character at or below the space but the
// tab is dropped and a line ends at CR. Bytes after the last CR are left out.
inline std::vector<std::string> lignesLues(const std::string& octets)
{
    std::vector<std::string> lignes;
    std::string ligne;
    for (char c : octets) {
        if (c == '\r') {
            lignes.push_back(ligne);
            ligne.clear();
        } else if (c == '\t' || static_cast<unsigned char>(c) > 32) {
            ligne += c;
        }
    }
    return lignes;
}

class BancSim {
public:
    // A noise-free instrument (exact readings), opened with its own line settings unless others
    // are given.
    explicit BancSim(sim::Modele m, std::optional<platform::LineSettings> r = std::nullopt, bool exact = true)
    {
        platform::Clock::setCurrent(&horloge);
        appareil = &fournisseur.ajoute("banc", m);
        if (exact) {
            appareil->optique().setBruit(0);
            appareil->optique().setLumiereParasite(0);
        }
        ouvre(r ? *r : reglagesDe(m));
    }
    ~BancSim()
    {
        lien.reset();
        platform::Clock::setCurrent(nullptr);
    }

    void ouvre(const platform::LineSettings& r)
    {
        lien.reset();
        lien = platform::serialProviderFor(QStringLiteral("sim:banc")).open(QStringLiteral("sim:banc"), r);
    }
    sim::Instrument& instrument() { return appareil->instrument(); }
    sim::Optique& optique() { return appareil->optique(); }

    void ecrit(const std::string& commande) { lien->write(QByteArray::fromStdString(commande + '\r')); }
    // Moves time on by ms and returns what arrived meanwhile.
    std::string attend(std::int64_t ms)
    {
        horloge.advance(ms);
        return lien->takeReceived().toStdString();
    }
    std::string echange(const std::string& commande, std::int64_t ms = 3000)
    {
        ecrit(commande);
        return attend(ms);
    }
    // Sends a command, then moves time on by steps of 100 ms until what came back ends with fin
    // (as the program's waits do), at most maxMs.
    std::string echangeJusqua(const std::string& commande, const std::string& fin, std::int64_t maxMs = 12000)
    {
        ecrit(commande);
        std::string recu;
        for (std::int64_t t = 0; t < maxMs && !(recu.size() >= fin.size() && recu.compare(recu.size() - fin.size(), fin.size(), fin) == 0); t += 100)
            recu += attend(100);
        return recu;
    }
    // Sends a reading request and returns the absorbance of its tab-format reply.
    double lit(const std::string& requete = "A")
    {
        const std::vector<std::string> l = lignesLues(echange(requete, 1000));
        return l.size() == 1 ? nombreLu(l[0].substr(0, l[0].find('\t'))) : -99;
    }

    platform::VirtualClock horloge;
    sim::FournisseurSim fournisseur;
    sim::Appareil* appareil = nullptr;
    std::unique_ptr<platform::SerialLink> lien;
};

// The bytes of a reply, readable in a failure message.
inline std::string visible(const std::string& s)
{
    std::string r;
    for (char c : s) {
        if (c == '\r') r += "<CR>";
        else if (c == '\t') r += "<TAB>";
        else if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126) r += "<?>";
        else r += c;
    }
    return r;
}

struct Echange {
    const char* envoye;   // "": a bare CR, which the instrument ignores: only waiting
    const char* reponse;  // regular expression over every byte that comes back within the wait
};

// Each request in turn, what comes back within ms matched against its reply.
inline void joue(BancSim& banc, const std::vector<Echange>& echanges, std::int64_t ms = 3000,
                 const std::string& quoi = {})
{
    for (const Echange& e : echanges) {
        const std::string recu = banc.echange(e.envoye, ms);
        EXPECT_TRUE(std::regex_match(recu, std::regex(e.reponse))) << quoi << e.envoye << " -> " << visible(recu);
    }
}

}  // namespace simtest
