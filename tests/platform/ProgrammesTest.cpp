// Telling whether another program runs by its named semaphore, and starting one detached.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileSystemWatcher>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <semaphore.h>
#include <unistd.h>

#include "platform/Programmes.h"

namespace {

// A name of this test's own: the semaphores are shared by the whole machine.
QString nomUnique(const char* quoi)
{
    return QStringLiteral("/lumetra-essai-%1-%2").arg(QCoreApplication::applicationPid()).arg(QLatin1String(quoi));
}

// Whether the semaphore exists, asked without creating it.
bool existe(const QString& nom)
{
    sem_t* s = ::sem_open(QFile::encodeName(nom).constData(), 0);
    if (s == SEM_FAILED) return false;
    ::sem_close(s);
    return true;
}

}  // namespace

TEST(Semaphore, AbsentHeldThenGiveBack)
{
    const QString nom = nomUnique("tenu");
    // Asking twice matters: a question that kept what it created would answer "running" next.
    EXPECT_FALSE(platform::semaphoreExiste(nom));
    EXPECT_FALSE(existe(nom));
    EXPECT_FALSE(platform::semaphoreExiste(nom));
    {
        const platform::SemaphoreTenue tenu(nom);
        ASSERT_TRUE(tenu.tenue()) << tenu.erreur().toStdString();
        EXPECT_TRUE(platform::semaphoreExiste(nom));
        EXPECT_TRUE(platform::semaphoreExiste(nom)) << "the question leaves the holder's semaphore alone";
    }
    EXPECT_FALSE(existe(nom));
    EXPECT_FALSE(platform::semaphoreExiste(nom));
}

TEST(Semaphore, LeftBehindByAnEndedRunIsTakenOverAndRemoved)
{
    const QString nom = nomUnique("reste");
    sem_t* reste = ::sem_open(QFile::encodeName(nom).constData(), O_CREAT | O_EXCL, 0600, 0);
    ASSERT_NE(reste, SEM_FAILED);
    ::sem_close(reste);
    {
        const platform::SemaphoreTenue tenu(nom);
        EXPECT_TRUE(tenu.tenue());
    }
    EXPECT_FALSE(existe(nom));
}

TEST(Semaphore, NameTheSystemRefusesCountsAsNotRunning)
{
    for (const QString& nom : {QStringLiteral("/lumetra/essai"), QStringLiteral("/") + QString(300, QLatin1Char('m'))}) {
        EXPECT_FALSE(platform::semaphoreExiste(nom)) << nom.toStdString();
        const platform::SemaphoreTenue tenu(nom);
        EXPECT_FALSE(tenu.tenue()) << nom.toStdString();
        EXPECT_FALSE(tenu.erreur().isEmpty());
    }
}

TEST(LanceDetache, MissingProgramOrNoneIsNotStarted)
{
    EXPECT_FALSE(platform::lanceDetache(QStringLiteral("/nulle/part/mesurion")));
    EXPECT_FALSE(platform::lanceDetache(QStringLiteral("lumetra-programme-qui-n-existe-pas")));
    EXPECT_FALSE(platform::lanceDetache(QString()));
}

TEST(LanceDetache, RunsOutsideThisProcessWithItsArgumentsAndNoStartUpToken)
{
    QTemporaryDir dossier;
    const QString arrivee = dossier.filePath(QStringLiteral("arrivee"));
    ASSERT_TRUE(QDir().mkpath(arrivee));
    const QString script = dossier.filePath(QStringLiteral("programme"));
    {
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Written elsewhere, then moved in whole: the watcher sees a complete file.
        f.write("#!/bin/sh\n"
                "{ echo \"$1\"; echo \"$PPID\"; echo \"${DESKTOP_STARTUP_ID-absent}\"; } > \"$2.tmp\"\n"
                "mv \"$2.tmp\" \"$2/rapport\"\n");
        f.setPermissions(f.permissions() | QFile::ExeOwner);
    }
    qputenv("DESKTOP_STARTUP_ID", "lumetra-essai_TIME0");
    QFileSystemWatcher veille({arrivee});
    QSignalSpy arrive(&veille, &QFileSystemWatcher::directoryChanged);

    EXPECT_TRUE(platform::lanceDetache(script, {QStringLiteral("un argument"), arrivee}));
    qunsetenv("DESKTOP_STARTUP_ID");
    ASSERT_TRUE(arrive.wait(5000));

    QFile rapport(arrivee + QStringLiteral("/rapport"));
    ASSERT_TRUE(rapport.open(QIODevice::ReadOnly));
    const QStringList lignes = QString::fromLocal8Bit(rapport.readAll()).split(QLatin1Char('\n'));
    ASSERT_GE(lignes.size(), 3);
    EXPECT_EQ(lignes[0], QStringLiteral("un argument"));
    EXPECT_NE(lignes[1].toLongLong(), static_cast<long long>(::getpid())) << "not a child of ours";
    EXPECT_EQ(lignes[2], QStringLiteral("absent"));
}

// lumetra-sim as --simulate starts it: the one beside the program, or the one LUMETRA_SIM names;
// the model and this program's process id on its command line, the device path on its first
// line of output. A stand-in script tells what it was given.
TEST(ProcessusSim, StartsTheSimulatorItFindsAndSaysWhyNot)
{
    QTemporaryDir dossier;
    auto script = [&](const char* nom, const char* corps) {
        const QString chemin = dossier.filePath(QLatin1String(nom));
        QFile f(chemin);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("#!/bin/sh\n") + corps);
        f.setPermissions(f.permissions() | QFile::ExeOwner);
        return chemin;
    };
    const QString repond = script("repond", "echo \"$*\"\n");
    const QString muet = script("muet", "exit 3\n");
    const QString pid = QString::number(QCoreApplication::applicationPid());
    const QString voisin = QCoreApplication::applicationDirPath() + QStringLiteral("/lumetra-sim");
    struct Cas {
        const char* quoi;
        QString variable;  // LUMETRA_SIM; empty: unset
        QString peripherique;  // the first line; empty: not started
        QString erreur;
    };
    const Cas cas[] = {
        {"the one named", repond, QStringLiteral("--model j6305 --parent ") + pid + QStringLiteral(" --noise 0"), {}},
        {"ends without a line", muet, {}, muet + QStringLiteral(" s'est arrêté (code 3)")},
        {"named but absent", dossier.filePath(QStringLiteral("absent")), {},
         QStringLiteral("lumetra-sim introuvable : LUMETRA_SIM désigne ") + dossier.filePath(QStringLiteral("absent"))},
        // No lumetra-sim stands beside the test program.
        {"none beside", {}, {},
         QStringLiteral("lumetra-sim introuvable à côté du programme (") + voisin + QLatin1Char(')')},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        if (c.variable.isEmpty())
            qunsetenv("LUMETRA_SIM");
        else
            qputenv("LUMETRA_SIM", QFile::encodeName(c.variable));
        EXPECT_EQ(platform::ProcessusSim::executable(), c.variable.isEmpty() ? voisin : c.variable);
        QString erreur;
        const auto p = platform::ProcessusSim::demarre(QStringLiteral("j6305"),
                                                       {QStringLiteral("--noise"), QStringLiteral("0")}, &erreur, 5000);
        EXPECT_EQ(p ? p->peripherique() : QString(), c.peripherique);
        EXPECT_EQ(erreur, c.erreur);
    }
    qunsetenv("LUMETRA_SIM");
}
