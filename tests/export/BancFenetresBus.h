#pragma once
// A window's bench sending through the program's link on the private bus, to a stand-in the
// test starts. The windows keep the virtual clock of their own bench (their timers, the
// instrument's replies); the link's exchanges run on the real clock, because the bus answers in
// real time, and the virtual clock does not move meanwhile, so the moment a text carries is the
// one the test reads afterwards.
//
// Construct it before the window's bench: the bench's clock and prompts then replace those of
// the bus bench for the windows, and go first at the end.

#include <QByteArray>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <QTest>
#include <cstddef>
#include <vector>

#include "export/Lien.h"
#include "platform/Clock.h"
#include "tests/export/BancBus.h"

namespace bus {

// The program's link, every exchange of it on the real clock.
class LienAuTempsReel : public LienMesurion {
public:
    LienAuTempsReel(LienMesurion& lien, platform::Clock& reelle) : lien_(lien), reelle_(reelle)
    {
        LienMesurion::setCurrent(this);
    }
    ~LienAuTempsReel() override { LienMesurion::setCurrent(&lien_); }
    LienAuTempsReel(const LienAuTempsReel&) = delete;
    LienAuTempsReel& operator=(const LienAuTempsReel&) = delete;

    bool enCours() override { return surReelle([&] { return lien_.enCours(); }); }
    bool lance(const QString& chemin) override { return surReelle([&] { return lien_.lance(chemin); }); }
    bool ouvre(const QString& service, const QString& sujet, const QString& chemin) override
    {
        return surReelle([&] { return lien_.ouvre(service, sujet, chemin); });
    }
    bool execute(const QString& commande) override { return surReelle([&] { return lien_.execute(commande); }); }
    void ferme() override
    {
        surReelle([&] {
            lien_.ferme();
            return true;
        });
    }

private:
    template <class F>
    bool surReelle(F f)
    {
        struct Remet {
            platform::Clock* avant = &platform::Clock::current();
            ~Remet() { platform::Clock::setCurrent(avant); }
        } remet;
        platform::Clock::setCurrent(&reelle_);
        return f();
    }
    LienMesurion& lien_;
    platform::Clock& reelle_;
};

class BancFenetres {
public:
    explicit BancFenetres(const QStringList& options = {}) : substitut(banc.substitut(options)) {}
    BancFenetres(const BancFenetres&) = delete;
    BancFenetres& operator=(const BancFenetres&) = delete;

    // Every order the stand-in has written, once it has written at least n. The event loop runs
    // meanwhile: the stand-in reads the clipboard from this process after it has answered.
    std::vector<QJsonObject> ordres(std::size_t n, int ms = 10000)
    {
        const bool arrives = QTest::qWaitFor(
            [&] {
                lu_ += substitut.readAllStandardOutput();
                return std::size_t(lu_.count('\n')) >= n;
            },
            ms);
        EXPECT_TRUE(arrives) << "the stand-in wrote " << lu_.count('\n') << " orders, not " << n;
        return bus::ordres(lu_);
    }

    Banc banc;
    QProcess& substitut;
    LienAuTempsReel lien{banc.lien, banc.horloge};

private:
    QByteArray lu_;
};

}  // namespace bus
