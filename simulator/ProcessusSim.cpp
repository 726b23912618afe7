#include "simulator/ProcessusSim.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace sim {

QString ProcessusSim::executable()
{
    const QString nom = QStringLiteral("lumetra-sim");
    QStringList candidats;
    const QString env = qEnvironmentVariable("LUMETRA_SIM");
    if (!env.isEmpty()) candidats << env;
    if (QCoreApplication::instance()) {
        const QString dir = QCoreApplication::applicationDirPath();
        candidats << dir + QLatin1Char('/') + nom << dir + QStringLiteral("/../simulator/") + nom;
    }
#ifdef LUMETRA_SIM_CHEMIN
    candidats << QStringLiteral(LUMETRA_SIM_CHEMIN);
#endif
    for (const QString& c : candidats) {
        const QFileInfo f(c);
        if (f.isFile() && f.isExecutable()) return QDir::cleanPath(f.absoluteFilePath());
    }
    return QStandardPaths::findExecutable(nom);
}

std::unique_ptr<ProcessusSim> ProcessusSim::demarre(Modele modele, const QStringList& options, QString* erreur, int delaiMs)
{
    auto echec = [&](const QString& raison) {
        if (erreur) *erreur = raison;
        return nullptr;
    };
    const QString programme = executable();
    if (programme.isEmpty()) return echec(QStringLiteral("lumetra-sim introuvable"));
    std::unique_ptr<ProcessusSim> p(new ProcessusSim);
    p->processus_.setProgram(programme);
    p->processus_.setArguments(QStringList{QStringLiteral("--model"), QString::fromLatin1(fiche(modele).nom),
                                           QStringLiteral("--parent"),
                                           QString::number(QCoreApplication::applicationPid())} +
                               options);
    p->processus_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p->processus_.start(QIODevice::ReadOnly);
    const QDeadlineTimer limite(delaiMs);
    if (!p->processus_.waitForStarted(int(limite.remainingTime())))
        return echec(QStringLiteral("%1 : %2").arg(programme, p->processus_.errorString()));
    while (!p->processus_.canReadLine()) {
        if (p->processus_.state() != QProcess::Running)
            return echec(QStringLiteral("%1 s'est arrêté (code %2)").arg(programme).arg(p->processus_.exitCode()));
        if (limite.hasExpired()) return echec(QStringLiteral("%1 n'a pas donné de périphérique").arg(programme));
        p->processus_.waitForReadyRead(int(limite.remainingTime()));
    }
    p->peripherique_ = QString::fromLocal8Bit(p->processus_.readLine()).trimmed();
    if (p->peripherique_.isEmpty()) return echec(QStringLiteral("%1 n'a pas donné de périphérique").arg(programme));
    return p;
}

ProcessusSim::~ProcessusSim()
{
    if (processus_.state() == QProcess::NotRunning) return;
    processus_.terminate();
    if (!processus_.waitForFinished(2000)) {
        processus_.kill();
        processus_.waitForFinished(2000);
    }
}

}  // namespace sim
