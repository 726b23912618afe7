#include "Programmes.h"

#include "Ecriture.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <cerrno>
#include <fcntl.h>
#include <semaphore.h>

namespace platform {

bool semaphoreExiste(const QString& nom)
{
    const QByteArray n = QFile::encodeName(nom);
    sem_t* s = ::sem_open(n.constData(), O_CREAT | O_EXCL, 0600, 0);
    if (s == SEM_FAILED) return errno == EEXIST;
    // Ours: kept, it would make every later question answer "running".
    ::sem_close(s);
    ::sem_unlink(n.constData());
    return false;
}

SemaphoreTenue::SemaphoreTenue(const QString& nom) : nom_(QFile::encodeName(nom))
{
    sem_t* s = ::sem_open(nom_.constData(), O_CREAT, 0600, 0);
    if (s == SEM_FAILED) {
        erreur_ = raisonSysteme(errno);
        return;
    }
    semaphore_ = s;
    tenue_ = true;
}

SemaphoreTenue::~SemaphoreTenue()
{
    if (!tenue_) return;
    ::sem_close(static_cast<sem_t*>(semaphore_));
    ::sem_unlink(nom_.constData());
}

bool lanceDetache(const QString& programme, const QStringList& arguments)
{
    if (programme.isEmpty()) return false;
    QProcess p;
    p.setProgram(programme);
    p.setArguments(arguments);
    // A start-up token inherited from our own launch would let the new program take the front.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DESKTOP_STARTUP_ID"));
    env.remove(QStringLiteral("XDG_ACTIVATION_TOKEN"));
    p.setProcessEnvironment(env);
    p.setStandardInputFile(QProcess::nullDevice());
    return p.startDetached();
}

QString ProcessusSim::executable()
{
    const QString env = qEnvironmentVariable("LUMETRA_SIM");
    if (!env.isEmpty()) return QDir::cleanPath(QFileInfo(env).absoluteFilePath());
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/lumetra-sim"));
}

std::unique_ptr<ProcessusSim> ProcessusSim::demarre(const QString& modele, const QStringList& options, QString* erreur,
                                                    int delaiMs)
{
    auto echec = [&](const QString& raison) {
        if (erreur) *erreur = raison;
        return nullptr;
    };
    const QString programme = executable();
    if (const QFileInfo f(programme); !f.isFile() || !f.isExecutable()) {
        if (qEnvironmentVariableIsEmpty("LUMETRA_SIM"))
            return echec(QStringLiteral("lumetra-sim introuvable à côté du programme (%1)").arg(programme));
        return echec(QStringLiteral("lumetra-sim introuvable : LUMETRA_SIM désigne %1").arg(programme));
    }
    std::unique_ptr<ProcessusSim> p(new ProcessusSim);
    p->processus_.setProgram(programme);
    p->processus_.setArguments(QStringList{QStringLiteral("--model"), modele, QStringLiteral("--parent"),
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

}  // namespace platform
