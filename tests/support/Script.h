#pragma once
// A device "script:<n>" whose replies the test writes, for the link's tests with or without the
// windows, and the strict exchange: a table of (sent, reply) rows that fails on a line sent that
// is not the next row's and on rows left unused.

#include <QByteArray>
#include <QString>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/Clock.h"
#include "platform/Serial.h"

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

// The strict exchange over a FournisseurScript: each line the program sends (without its carriage
// return) must be the next row's envoi, and gets that row's reponse (none when empty). A line
// that is not the next row's, a line beyond the table, and rows left unused when the exchange
// ends each fail the test.
class Echange {
public:
    struct Ligne {
        std::string envoi;
        QByteArray reponse;
    };
    Echange(FournisseurScript& f, std::vector<Ligne> lignes) : fournisseur_(f), lignes_(std::move(lignes))
    {
        fournisseur_.repond = [this](const std::string& envoye) {
            if (suivante_ >= lignes_.size()) {
                ADD_FAILURE() << "envoyé hors de l'échange : " << envoye;
                return QByteArray();
            }
            const Ligne& l = lignes_[suivante_++];
            EXPECT_EQ(envoye, l.envoi) << "ligne " << suivante_ << " de l'échange";
            return l.reponse;
        };
    }
    ~Echange()
    {
        fournisseur_.repond = nullptr;
        EXPECT_EQ(suivante_, lignes_.size()) << "lignes de l'échange restées sans envoi, la première : "
                                             << (suivante_ < lignes_.size() ? lignes_[suivante_].envoi : "");
    }
    Echange(const Echange&) = delete;
    Echange& operator=(const Echange&) = delete;

private:
    FournisseurScript& fournisseur_;
    std::vector<Ligne> lignes_;
    std::size_t suivante_ = 0;
};

}  // namespace liaisontest
