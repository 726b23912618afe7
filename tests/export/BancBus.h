#pragma once
// What a test of the link needs on its private bus: the program's link with a semaphore name of
// the test's own (semaphores are shared by the whole machine), scripted message boxes, the real
// clock (at a time scale when the test says so), a private settings folder that names
// Mesurion's path, and the stand-in, started by the test or by the link through that path.

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMetaType>
#include <QDBusServiceWatcher>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <csignal>
#include <memory>
#include <vector>

#include "export/Conversation.h"
#include "export/LienDBus.h"
#include "platform/Clock.h"
#include "platform/Prompts.h"

namespace bus {

inline const QString NomMesurion = QStringLiteral("dde.MESURION");

inline QString semaphoreUnique()
{
    static int n = 0;
    return QStringLiteral("/Mesurion-essai-%1-%2").arg(QCoreApplication::applicationPid()).arg(++n);
}

// Waits, with the event loop running (we own the clipboard others read), until the name is or
// is no longer on the bus.
inline bool attendsNom(const QString& nom, bool present, int ms = 5000)
{
    QDBusConnection b = QDBusConnection::sessionBus();
    QDBusServiceWatcher veille(nom, b, present ? QDBusServiceWatcher::WatchForRegistration
                                               : QDBusServiceWatcher::WatchForUnregistration);
    QSignalSpy change(&veille, &QDBusServiceWatcher::serviceOwnerChanged);
    if (b.interface()->isServiceRegistered(nom).value() == present) return true;
    return change.wait(ms) || b.interface()->isServiceRegistered(nom).value() == present;
}

// The orders a stand-in wrote, one JSON object per line.
inline std::vector<QJsonObject> ordres(const QByteArray& texte)
{
    std::vector<QJsonObject> r;
    for (const QByteArray& ligne : texte.split('\n'))
        if (!ligne.isEmpty()) r.push_back(QJsonDocument::fromJson(ligne).object());
    return r;
}

// What a process said, with the event loop running while it ends.
struct Sortie {
    int code = -1;
    QString sortie;
    QString erreurs;
};
inline Sortie execute(const QString& programme, const QStringList& arguments, int ms = 10000)
{
    QProcess p;
    QSignalSpy fin(&p, &QProcess::finished);
    p.start(programme, arguments);
    if (!p.waitForStarted(5000)) return {};
    if (p.state() != QProcess::NotRunning) fin.wait(ms);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// The order of the documentation, sent by hand: dbus-send's answer ("boolean true"...) or its
// error, on one line.
inline std::string envoieParDbusSend(const QString& nom, const QString& commande, int delaiMs = 2000)
{
    const Sortie s = execute(QStringLiteral("dbus-send"),
                             {QStringLiteral("--session"), QStringLiteral("--print-reply"),
                              QStringLiteral("--reply-timeout=%1").arg(delaiMs), QStringLiteral("--dest=") + nom,
                              QStringLiteral("/ServeurDDE"), QStringLiteral("dde.Conversation.Execute"),
                              QStringLiteral("string:") + commande});
    return (s.code != 0 ? s.erreurs : s.sortie.section(QLatin1Char('\n'), 1)).trimmed().toStdString();
}

// org.freedesktop.DBus.Peer.Ping on /ServeurDDE, answered within delaiMs.
inline bool pingParDbusSend(const QString& nom, int delaiMs)
{
    return execute(QStringLiteral("dbus-send"), {QStringLiteral("--session"), QStringLiteral("--print-reply"),
                                                 QStringLiteral("--reply-timeout=%1").arg(delaiMs),
                                                 QStringLiteral("--dest=") + nom, QStringLiteral("/ServeurDDE"),
                                                 QStringLiteral("org.freedesktop.DBus.Peer.Ping")})
               .code == 0;
}

// Match rules the bus daemon holds for the link's connection: the subscriptions of open links.
inline uint reglesDuBus()
{
    QDBusConnection b = LienDBus::connexion();
    QDBusMessage m = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                                    QStringLiteral("org.freedesktop.DBus.Debug.Stats"),
                                                    QStringLiteral("GetConnectionStats"));
    m << b.baseService();
    const QDBusMessage reponse = b.call(m);
    const QVariantMap stats = qdbus_cast<QVariantMap>(reponse.arguments().value(0));
    return stats.value(QStringLiteral("MatchRules")).toUInt();
}

class Banc {
public:
    explicit Banc(double echelleTemps = 1.0) : lien(semaphore)
    {
        horloge.setTimeScale(echelleTemps);
        platform::Clock::setCurrent(&horloge);
        LienMesurion::setCurrent(&lien);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dossier.filePath(QStringLiteral("config")));
    }
    ~Banc()
    {
        for (auto& p : enfants) {
            p->terminate();
            p->waitForFinished(3000);
        }
        // Stand-ins started by the link noted their process number; one still running is ended
        // (a number taken since by another program is left alone).
        QFile pids(dossier.filePath(QStringLiteral("pids")));
        if (pids.open(QIODevice::ReadOnly))
            for (const QByteArray& pid : pids.readAll().split('\n')) {
                QFile ligne(QStringLiteral("/proc/%1/cmdline").arg(QString::fromLatin1(pid)));
                if (pid.toInt() > 0 && ligne.open(QIODevice::ReadOnly) && ligne.readAll().contains(SUBSTITUT_EXE))
                    ::kill(pid.toInt(), SIGTERM);
            }
        LienMesurion::setCurrent(nullptr);
        platform::Clock::setCurrent(nullptr);
    }
    Banc(const Banc&) = delete;
    Banc& operator=(const Banc&) = delete;

    // Mesurion's path as the user names it in ~/.config/Mesurion/Mesurion.conf.
    void nommeMesurion(const QString& chemin)
    {
        QSettings s(QSettings::UserScope, QStringLiteral("Mesurion"), QStringLiteral("Mesurion"));
        s.setValue(QStringLiteral("Path"), chemin);
    }

    // A program called mesurion that notes each start, then runs the stand-in with options
    // (its orders go to the file ordresLances) or, with muet, never comes on the bus.
    QString mesurion(const QStringList& options, bool muet = false)
    {
        const QString chemin = dossier.filePath(QStringLiteral("bin/mesurion"));
        QDir().mkpath(QFileInfo(chemin).path());
        QFile f(chemin);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        QString script = QStringLiteral("#!/bin/sh\necho lance >> '%1'\n").arg(dossier.filePath(QStringLiteral("lancements")));
        if (!muet) {
            script += QStringLiteral("echo $$ >> '%1'\nexec '%2' --semaphore '%3' --output '%4'")
                          .arg(dossier.filePath(QStringLiteral("pids")), QStringLiteral(SUBSTITUT_EXE), semaphore,
                               dossier.filePath(QStringLiteral("ordres")));
            for (const QString& o : options) script += QStringLiteral(" '%1'").arg(o);
            script += QLatin1Char('\n');
        }
        f.write(script.toLocal8Bit());
        f.setPermissions(f.permissions() | QFile::ExeOwner);
        return chemin;
    }
    int lancements() const
    {
        QFile f(dossier.filePath(QStringLiteral("lancements")));
        return f.open(QIODevice::ReadOnly) ? int(f.readAll().count('\n')) : 0;
    }
    std::vector<QJsonObject> ordresLances() const
    {
        QFile f(dossier.filePath(QStringLiteral("ordres")));
        return f.open(QIODevice::ReadOnly) ? ordres(f.readAll()) : std::vector<QJsonObject>{};
    }

    // The stand-in started by the test, ready once this returns (it says so when its name and
    // its semaphore are both held); orders on its output.
    QProcess& substitut(const QStringList& options)
    {
        enfants.push_back(std::make_unique<QProcess>());
        QProcess& p = *enfants.back();
        p.start(QStringLiteral(SUBSTITUT_EXE), QStringList{QStringLiteral("--semaphore"), semaphore} + options);
        EXPECT_TRUE(p.waitForStarted(5000));
        QString dit;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                dit += QString::fromUtf8(p.readAllStandardError());
                return dit.contains(QStringLiteral("prêt")) || p.state() == QProcess::NotRunning;
            },
            5000));
        EXPECT_TRUE(dit.contains(QStringLiteral("prêt"))) << dit.toStdString();
        return p;
    }
    // Its orders, once it has ended by itself (after the orders --max-orders allows).
    std::vector<QJsonObject> ordresALaFin(QProcess& p, int ms = 10000)
    {
        QSignalSpy fin(&p, &QProcess::finished);
        if (p.state() != QProcess::NotRunning) {
            EXPECT_TRUE(fin.wait(ms)) << "the stand-in should have ended";
        }
        return ordres(p.readAllStandardOutput());
    }

    QTemporaryDir dossier;
    const QString semaphore = semaphoreUnique();
    platform::RealClock horloge;
    platform::ScriptedPrompts prompts;
    LienDBus lien;
    std::vector<std::unique_ptr<QProcess>> enfants;
};

}  // namespace bus
