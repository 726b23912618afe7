// The fault switches that strike some replies and not others, on the virtual clock: late and
// doubled "OK", lines without their carriage return, a flood without end of line, garbage on a
// few replies, faults that begin in the middle of a dialogue; and lumetra-sim's stable name.

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "BancSim.h"

using sim::Modele;
using simtest::BancSim;
using simtest::Echange;

namespace {

const char* const Lecture500 = "0\\.000\t500\r";

}  // namespace

TEST(Pannes, CountedAndDelayedFaultsStrikeOnlyTheRepliesTheyAreSetFor)
{
    struct Cas {
        const char* nom;
        std::function<void(sim::Pannes&)> arme;
        std::vector<Echange> echanges;
    };
    // From 500 nm, the move to 600 nm ends 1300 ms after the command: motor and settling.
    const std::vector<Cas> cas{
        {"OK late, after the wait", [](sim::Pannes& p) { p.okRetardMs = 2500; },
         {{"G600", ""}, {"", "OK"}, {"A", "-?0\\.\\d{3}\t600\r"}}},
        {"OK twice", [](sim::Pannes& p) { p.okRepeteMs = 400; }, {{"G600", "OKOK"}, {"G610", "OKOK"}}},
        {"OK twice, the second one after the wait", [](sim::Pannes& p) { p.okRepeteMs = 2500; },
         {{"G600", "OK"}, {"", "OK"}}},
        {"one line without its CR runs into the next", [](sim::Pannes& p) { p.sansCR = 1; },
         {{"A", "0\\.000\t500"}, {"A", Lecture500}, {"A", Lecture500}}},
        {"a flood without end of line before one reply", [](sim::Pannes& p) { p.deluge = 300; },
         {{"A", "[^\r]{300}0\\.000\t500\r"}, {"A", Lecture500}}},
        {"garbage on the next two replies only",
         [](sim::Pannes& p) {
             p.parasites = 3;
             p.reponsesParasitees = 2;
         },
         {{"A", "[^\r]{3}0\\.000\t500\r"}, {"G600", "[^\r]{3}OK"}, {"A", "-?0\\.\\d{3}\t600\r"}}},
        {"silent after two replies",
         [](sim::Pannes& p) {
             p.muet = true;
             p.apresReponses = 2;
         },
         {{"A", Lecture500}, {"G600", "OK"}, {"A", ""}, {"G500", ""}}},
        {"echo from the second reply on",
         [](sim::Pannes& p) {
             p.echo = true;
             p.apresReponses = 1;
         },
         {{"A", Lecture500}, {"A", "A\r0\\.000\t500\r"}}},
        {"garbage from the second reply on, for one reply",
         [](sim::Pannes& p) {
             p.parasites = 2;
             p.reponsesParasitees = 1;
             p.apresReponses = 1;
         },
         {{"A", Lecture500}, {"A", "[^\r]{2}0\\.000\t500\r"}, {"A", Lecture500}}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        BancSim banc(Modele::j6300);
        c.arme(banc.instrument().pannes());
        simtest::joue(banc, c.echanges);
    }
}

TEST(Pannes, UnpluggedNowTheLinkFailsAndTheDeviceIsAbsentUntilPluggedBack)
{
    BancSim banc(Modele::j7305);
    bool prevenu = false;
    banc.lien->onReadyRead = [&] { prevenu = true; };
    EXPECT_EQ(banc.echange("CONNECT"), "7305\r");
    banc.ecrit("SCAN:400:420:2");
    banc.horloge.advance(1000);
    banc.instrument().debrancheMaintenant();
    EXPECT_FALSE(banc.instrument().balayageEnCours());
    banc.horloge.advance(10);
    EXPECT_TRUE(prevenu);
    EXPECT_THROW(banc.lien->takeReceived(), platform::SerialError);
    EXPECT_EQ(banc.fournisseur.probe("sim:banc"), platform::ProbeResult::Absent);
    banc.lien.reset();
    banc.appareil->rebranche();
    banc.ouvre(simtest::reglagesDe(Modele::j7305));
    EXPECT_EQ(banc.echange("CONNECT"), "7305\r");
}

// --link gives the device a name that stays from one start to the next; the link goes when the
// program ends, by the unplug fault or by a signal, and a second start replaces a stale one.
TEST(LumetraSimLien, TheStableNameFollowsTheDeviceAndGoesWithTheProgram)
{
    QTemporaryDir dossier;
    const QString lien = dossier.filePath(QStringLiteral("spectro"));
    auto demarre = [&](QProcess& p, const QStringList& plus) {
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QStringLiteral(LUMETRA_SIM_EXE), QStringList{"--link", lien} + plus);
        EXPECT_TRUE(p.waitForStarted(5000));
        for (int i = 0; i < 50 && !p.canReadLine(); ++i) p.waitForReadyRead(200);
        return QString::fromLocal8Bit(p.readLine()).trimmed();
    };
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        QProcess p;
        const QString chemin = demarre(p, {});
        ASSERT_FALSE(chemin.isEmpty());
        EXPECT_TRUE(QFileInfo(lien).isSymLink());
        EXPECT_EQ(QFileInfo(lien).symLinkTarget(), chemin);
        ::kill(pid_t(p.processId()), signal);
        ASSERT_TRUE(p.waitForFinished(5000));
        EXPECT_FALSE(QFileInfo(lien).isSymLink());
    }

    // A link left by a program that could not clean up (SIGKILL) is replaced.
    QFile::link(QStringLiteral("/dev/pts/999999"), lien);
    QProcess p;
    const QString chemin = demarre(p, {});
    EXPECT_EQ(QFileInfo(lien).symLinkTarget(), chemin);
    p.kill();
    p.waitForFinished(5000);
    QFile::remove(lien);

    // Anything else at that name is left alone.
    QFile fichier(lien);
    ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
    fichier.close();
    QProcess refuse;
    refuse.start(QStringLiteral(LUMETRA_SIM_EXE), {"--link", lien});
    ASSERT_TRUE(refuse.waitForFinished(5000));
    EXPECT_EQ(refuse.exitCode(), 1);
    EXPECT_TRUE(QFileInfo(lien).isFile());
}
